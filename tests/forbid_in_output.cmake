# Runs TOOL with ARGS (a ;-list) and fails unless it succeeds, its output
# matches EXPECT (proof that it read what it should) and no line of it
# matches FORBID.
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TOOL} ${ARGS} failed or did not show ${EXPECT}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "${FORBID}")
    string(APPEND found "${line}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "found:\n${found}")
endif()
