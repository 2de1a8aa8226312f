# Runs TOOL with ARGS (a ;-list) and fails unless it succeeds, its output
# matches EXPECT (proof that it read what it should) and no line of it
# matches FORBID.
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TOOL} ${ARGS} failed or did not show ${EXPECT}")
endif()
string(REGEX MATCHALL "[^\n]*${FORBID}[^\n]*" found "${output}")
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "found:\n${lines}")
endif()
