# Compiles a one-line source, #include "HEADER", with the include folders of a layer's target:
# EXPECT=pass must compile; EXPECT=fail must stop because the header is not found there.
#   cmake -DCOMPILER=c++ -DINCLUDES=dir|dir -DHEADER=game/x.h -DEXPECT=fail -DSOURCE=probe.cpp
#         -P CompileProbe.cmake
string(REPLACE "|" ";" _dirs "${INCLUDES}")
set(_flags "")
foreach(_dir ${_dirs})
  list(APPEND _flags "-I${_dir}")
endforeach()
file(WRITE "${SOURCE}" "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${_flags} "${SOURCE}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(EXPECT STREQUAL "pass")
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" should compile here but does not:\n${_out}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(_result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" compiles here: the include folders let a layer reach up")
  endif()
  string(REGEX MATCH "${HEADER}[':]*:? (No such file or directory|file not found)" _missing "${_out}")
  if(NOT _missing)
    message(FATAL_ERROR "\"${HEADER}\" fails for another reason than being out of sight:\n${_out}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be pass or fail, not '${EXPECT}'")
endif()
