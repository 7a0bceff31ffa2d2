# The floors of the client, from the ground up, and the check that the build
# holds them: a ctest test (molan_layers) compiles, with each floor's own
# include paths, an include of a header of every floor above it and of every
# sibling feature, and expects each to fail for want of the header; an
# include of the floor's own header must compile, so that a failure means
# the header was out of reach and not that the check is broken. molan-server
# and the scripted test server are checked the same way: they may use the
# ground floor, netlib and the link, no client floor above.
#
# Each entry: floor number, folder, the library whose include paths the
# floor's code compiles with, and a portable header of the folder. Floor 6
# holds the features, which must not see one another. The program (app/,
# floor 7) is Win32 only: its probe header is enough, nothing may reach it.
include_guard(GLOBAL)

set(MOLAN_FLOORS
  "1 base molan_base base/ini.h"
  "2 netlib molan_netlib netlib/pack_codec.h"
  "3 link molan_link link/frame.h"
  "4 session molan_session session/login_state.h"
  "5 shell molan_shell shell/layout.h"
  "6 account molan_account account/credential_rules.h"
  "6 recognition molan_recognition recognition/reply_scan.h"
  "6 info molan_info info/notice_reply.h"
  "6 update molan_update update/update_reply.h"
  "7 app - app/startup_win.h")
# Users of the protocol that stand beside the client: they may reach floor 3
# (as if they stood on it), no client floor above.
set(MOLAN_PROTOCOL_USERS
  "3 server molan_server_core server/request.h"
  "3 tools/script_server molan_script_scenario tools/script_server/scenario.h")

# Appends to `cases_var` the check of one library standing on `floor`: its
# own header must compile, every header of a floor above and of a sibling
# feature must not be found.
function(molan_layer_case_of entry cases_var)
  string(REPLACE " " ";" e "${entry}")
  list(GET e 0 floor)
  list(GET e 2 lib)
  list(GET e 3 own)
  if(NOT TARGET ${lib})
    return()
  endif()
  set(forbidden "")
  foreach(other IN LISTS MOLAN_FLOORS)
    string(REPLACE " " ";" o "${other}")
    list(GET o 0 other_floor)
    list(GET o 3 header)
    if(other_floor GREATER floor OR (other_floor EQUAL floor AND floor EQUAL 6 AND NOT header STREQUAL own))
      list(APPEND forbidden ${header})
    endif()
  endforeach()
  set(${cases_var} "${${cases_var}}molan_layer_case(\"${lib}\" \"$<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>\" \"${own}\" \"${forbidden}\")\n" PARENT_SCOPE)
endfunction()

function(molan_add_layer_check)
  set(cases "")
  foreach(entry IN LISTS MOLAN_FLOORS MOLAN_PROTOCOL_USERS)
    molan_layer_case_of("${entry}" cases)
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/layer_cases.cmake CONTENT "${cases}")
  add_test(NAME molan_layers
    COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DCASES=${PROJECT_BINARY_DIR}/layer_cases.cmake
            -DWORK=${PROJECT_BINARY_DIR}/layer_check -P ${PROJECT_SOURCE_DIR}/tests/layers/check_layers.cmake)
endfunction()
