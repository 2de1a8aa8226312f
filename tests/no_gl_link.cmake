# Fails if EXECUTABLE names the OpenGL or GLU library among the libraries the
# dynamic loader must find before the program starts.
execute_process(COMMAND ${READELF} -d ${EXECUTABLE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
  message(FATAL_ERROR "${READELF} could not read the dynamic section of ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "NEEDED[^\n]*lib(GL|GLU)\\.so[^\n]*" linked "${dynamic}")
if(linked)
  list(JOIN linked "\n" lines)
  message(FATAL_ERROR "linked at build time:\n${lines}")
endif()
