# MoLan.exe (the shipped client) and MoLanTest.exe (the same client built for
# the end-to-end tests: test port, short poll units), and MoLanTestNext.exe
# (the test build with another FileVersion). All are made from the same
# libraries; only their build-settings file and version resource differ.
include_guard(GLOBAL)
if(NOT WIN32)
  return()
endif()
if(NOT TARGET HPSocket4C)
  message(WARNING "HPSocket4C is not built here: no client executables")
  return()
endif()

set(MOLAN_NETLIB_PATH "$<TARGET_FILE:HPSocket4C>")
if(TARGET molan_icon)
  set(MOLAN_ICON_LINE "1 ICON \"${PROJECT_BINARY_DIR}/generated/molan.ico\"")
else()
  set(MOLAN_ICON_LINE "")
endif()
if(TARGET molan_share_qr)
  set(MOLAN_SHARE_QR_LINE "MOLAN_SHARE_QR BITMAP \"${PROJECT_BINARY_DIR}/generated/share_qr.bmp\"")
else()
  set(MOLAN_SHARE_QR_LINE "")
endif()
# The resource script of a client with the given FileVersion, in `out_var`.
function(molan_client_resources version file out_var)
  set(MOLAN_VERSION "${version}")
  string(REPLACE "." "," MOLAN_VERSION_COMMAS "${version}")
  configure_file(${PROJECT_SOURCE_DIR}/app/molan.rc.in ${PROJECT_BINARY_DIR}/generated/${file}.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/generated/${file} INPUT ${PROJECT_BINARY_DIR}/generated/${file}.in)
  set(${out_var} ${PROJECT_BINARY_DIR}/generated/${file} PARENT_SCOPE)
endfunction()
molan_client_resources("${MOLAN_VERSION}" molan.rc _resources)
molan_client_resources("${MOLAN_NEXT_VERSION}" molan_next.rc _next_resources)

set(_client_libs)
foreach(lib molan_app_win molan_account_win molan_recognition_win molan_info_win molan_update_win molan_shell_win
            molan_session_win molan_link_win molan_netlib_win molan_base_win
            molan_account molan_recognition molan_info molan_update molan_shell molan_session molan_link molan_netlib
            molan_base)
  if(TARGET ${lib})
    list(APPEND _client_libs ${lib})
  endif()
endforeach()

# MoLanTestNext.exe is the test build with FileVersion MOLAN_NEXT_VERSION: the
# newer client that the update tests serve.
foreach(exe MoLan MoLanTest MoLanTestNext)
  set(_rc ${_resources})
  if(exe STREQUAL "MoLan")
    set(_settings ${PROJECT_SOURCE_DIR}/link/build_settings_shipped.cc)
  else()
    set(_settings ${PROJECT_SOURCE_DIR}/link/build_settings_test.cc)
  endif()
  if(exe STREQUAL "MoLanTestNext")
    set(_rc ${_next_resources})
  endif()
  add_executable(${exe} WIN32 ${PROJECT_SOURCE_DIR}/app/main_win.cc ${_settings} ${_rc})
  target_link_options(${exe} PRIVATE -municode)
  target_link_libraries(${exe} PRIVATE -Wl,--start-group ${_client_libs} -Wl,--end-group
                        gdiplus comctl32 ole32 oleaut32 uuid shlwapi shell32 iphlpapi advapi32 crypt32 ws2_32 msimg32 uxtheme)
  add_dependencies(${exe} HPSocket4C)
  if(TARGET molan_icon)
    add_dependencies(${exe} molan_icon)
  endif()
  if(TARGET molan_share_qr)
    add_dependencies(${exe} molan_share_qr)
  endif()
  # The resource script embeds the DLL and the share QR picture: rebuild it when they change.
  set_source_files_properties(${_rc} PROPERTIES
    OBJECT_DEPENDS "${PROJECT_BINARY_DIR}/netlib/HPSocket4C.dll;${PROJECT_BINARY_DIR}/generated/share_qr.bmp")
endforeach()
