# Fails unless README holds SOURCE, whole and unchanged, as one ```cpp block.
file(READ ${README} Readme)
file(READ ${SOURCE} Source)
string(FIND "${Readme}" "```cpp\n${Source}```\n" Position)
if(Position EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${SOURCE} as it is: copy the file into its ```cpp block")
endif()
