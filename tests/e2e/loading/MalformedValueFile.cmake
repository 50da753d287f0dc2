# Runs COMMAND (a ;-list) with a malformed value file FILE and passes only when the game runs to
# the end of its script (status 0), its output names the file with the parser's reason, and the
# file is byte for byte what it was.
file(READ ${FILE} before)
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exit status: ${status}\n${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "expected exit status 0, got '${status}'")
endif()
string(REPLACE "." "\\." file_pattern "${FILE}")
if(NOT "${out}${err}" MATCHES "Remote configuration file ${file_pattern} is not valid JSON \\([^)]*syntax error")
  message(FATAL_ERROR "the output does not name the file with the parser's reason")
endif()
file(READ ${FILE} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the value file was changed")
endif()
