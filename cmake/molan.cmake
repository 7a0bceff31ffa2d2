# Shared build rules for every folder of the project.
#
# The folders stack in floors (README.md, "Where things are"); a folder may
# use only the floors below it. The build holds every folder to that: a
# folder's library offers its headers through an include root of its own,
# build/include/<folder>/, that holds nothing but a link named <folder> to
# the folder itself. No target gets the source tree as an include path, so a
# source sees "<folder>/x.h" only for the folders its library links (DEPS),
# and an include of a folder above fails to compile.
#
# molan_module(<name>
#   FOLDER    the folder whose headers the library offers (default: the current one)
#   CORE      portable sources (no <windows.h>), built by both toolchains -> library <name>
#   NATIVE    sources added to <name> in the native build only (POSIX stand-ins of Win32 pieces)
#   WIN       Win32 sources, built only by the MinGW toolchain -> library <name>_win
#   DEPS      the core libraries of the floors below that this one uses
#   WIN_DEPS  their Win32 libraries (or system libraries) the Win32 part uses
#   TESTS     native GoogleTest files -> <name>_tests, registered with ctest
#   WINTESTS  Win32 GoogleTest files -> <name>_wintests.exe, run under Wine by ctest)
include_guard(GLOBAL)

# The include root of `folder` (a path below the source tree, e.g. "tools/script_server"
# is offered as "tools/script_server/..."), made once.
function(molan_include_root folder out_var)
  string(REPLACE "/" "+" key "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include/${key})
  get_filename_component(parent "${folder}" DIRECTORY)
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# Offers `folder`'s headers (and the generated build settings) to `target` and to
# whatever links it.
function(molan_offer_headers target folder)
  molan_include_root("${folder}" root)
  target_include_directories(${target} PUBLIC ${root} ${PROJECT_BINARY_DIR}/generated)
endfunction()

function(molan_module name)
  cmake_parse_arguments(M "" "FOLDER" "CORE;NATIVE;WIN;DEPS;WIN_DEPS;TESTS;WINTESTS" ${ARGN})
  if(NOT M_FOLDER)
    file(RELATIVE_PATH M_FOLDER ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT WIN32)
    list(APPEND M_CORE ${M_NATIVE})
  endif()
  if(M_CORE)
    add_library(${name} STATIC ${M_CORE})
    molan_offer_headers(${name} "${M_FOLDER}")
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  if(WIN32 AND M_WIN)
    add_library(${name}_win STATIC ${M_WIN})
    molan_offer_headers(${name}_win "${M_FOLDER}")
    if(M_CORE)
      target_link_libraries(${name}_win PUBLIC ${name})
    endif()
    target_link_libraries(${name}_win PUBLIC ${M_DEPS} ${M_WIN_DEPS})
  endif()
  if(NOT WIN32 AND M_TESTS)
    add_executable(${name}_tests ${M_TESTS})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_DEPS} GTest::gmock GTest::gtest_main)
    add_test(NAME ${name}_tests COMMAND ${name}_tests)
  endif()
  if(WIN32 AND M_WINTESTS)
    add_executable(${name}_wintests ${M_WINTESTS})
    target_link_libraries(${name}_wintests PRIVATE ${name}_win gmock gtest_main)
    target_link_options(${name}_wintests PRIVATE -mconsole)
    add_test(NAME ${name}_wintests COMMAND ${name}_wintests)
    set_tests_properties(${name}_wintests PROPERTIES TIMEOUT 300)
  endif()
endfunction()
