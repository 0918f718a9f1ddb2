# Runs EXAMPLE; fails unless it exits with 0 and prints exactly EXPECTED.
execute_process(COMMAND ${EXAMPLE} RESULT_VARIABLE Status OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
file(READ ${EXPECTED} Expected)
if(NOT Status STREQUAL "0")
  message(FATAL_ERROR "${EXAMPLE} exited with ${Status}:\n${Errors}")
endif()
if(NOT Output STREQUAL Expected)
  message(FATAL_ERROR "${EXAMPLE} printed\n${Output}instead of\n${Expected}")
endif()
