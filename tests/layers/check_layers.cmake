# cmake -DCXX=<compiler> -DCASES=<layer_cases.cmake> -DWORK=<folder> -P check_layers.cmake
#
# Runs the cases cmake/layers.cmake wrote: for each library, its own header
# must compile with the library's include paths, and every forbidden header
# must fail to compile because it cannot be found. Prints one line a case and
# fails when any case went the other way.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK})
set(failures 0)
set(checked 0)

# Compiles `#include "<header>"` with the include paths `dirs`; sets `rc`
# and `err` in the caller.
function(try_include dirs header)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(source ${WORK}/${name}.cc)
  file(WRITE ${source} "#include \"${header}\"\n")
  set(flags "")
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -finput-charset=UTF-8 -fexec-charset=GB18030
                          ${flags} ${source}
                  RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  set(rc ${result} PARENT_SCOPE)
  set(err "${error}" PARENT_SCOPE)
endfunction()

macro(molan_layer_case lib dirs own forbidden)
  try_include("${dirs}" "${own}")
  math(EXPR checked "${checked} + 1")
  if(rc EQUAL 0)
    message("ok    ${lib} includes its own ${own}")
  else()
    message("FAIL  ${lib} cannot include its own ${own}:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  foreach(header IN ITEMS ${forbidden})
    try_include("${dirs}" "${header}")
    math(EXPR checked "${checked} + 1")
    string(FIND "${err}" "${header}: No such file or directory" missing)
    if(NOT rc EQUAL 0 AND NOT missing EQUAL -1)
      message("ok    ${lib} cannot reach ${header}")
    else()
      message("FAIL  ${lib} reaches ${header} of a floor above or of another feature (exit ${rc}):\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endmacro()

include(${CASES})
message("${checked} includes checked, ${failures} went the wrong way")
if(NOT failures EQUAL 0)
  message(FATAL_ERROR "the floors do not hold")
endif()
