# Runs the aarch64 CurveBits under qemu (writing its results), then the native
# one comparing against them. Arguments: QEMU, SYSROOT, CROSS, NATIVE, RESULTS.
file(REMOVE ${RESULTS})
execute_process(COMMAND ${QEMU} -L ${SYSROOT} ${CROSS} ${RESULTS} RESULT_VARIABLE CrossResult)
if(NOT CrossResult EQUAL 0)
  message(FATAL_ERROR "the aarch64 CurveBits failed under ${QEMU}: ${CrossResult}")
endif()
execute_process(COMMAND ${NATIVE} --compare ${RESULTS} RESULT_VARIABLE CompareResult)
if(NOT CompareResult EQUAL 0)
  message(FATAL_ERROR "the curves give different bits on aarch64 and here")
endif()
