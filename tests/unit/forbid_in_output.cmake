# Runs TOOL with ARGS (a ;-list) and fails unless it succeeds, its output
# matches EXPECT (proof that it read what it should), no line of it matches
# FORBID, and every line that matches SELECT also matches ALLOW. The tool is
# asked to speak English, which the patterns are written in, whatever the
# user's language.
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TOOL} ${ARGS} failed or did not show ${EXPECT}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(found "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(DEFINED FORBID AND line MATCHES "${FORBID}")
    string(APPEND found "${line}\n")
  elseif(DEFINED SELECT AND line MATCHES "${SELECT}" AND NOT line MATCHES "${ALLOW}")
    string(APPEND found "${line}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "found:\n${found}")
endif()
