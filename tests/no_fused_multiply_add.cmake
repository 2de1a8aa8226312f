# Fails if the disassembly of LIBRARY holds a fused multiply-add instruction.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE disassembly RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}")
endif()
if(NOT disassembly MATCHES "AdvancePose")
  message(FATAL_ERROR "no AdvancePose in ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*vfn?m(add|sub)[0-9]+[^\n]*" fused "${disassembly}")
if(fused)
  list(JOIN fused "\n" lines)
  message(FATAL_ERROR "fused multiply-add instructions:\n${lines}")
endif()
