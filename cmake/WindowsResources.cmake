# The resources of the two Windows programs: icon, version and manifest, each as an object library
# PROGRAM_resources that the program links. Both are made here, so that the app's are compiled even where the app
# itself is not built.

enable_language(RC)

set(_icon "${CMAKE_BINARY_DIR}/generated/tarvikvpn.ico")
set(_picture "${CMAKE_SOURCE_DIR}/client/tarvikvpn/assets/images/app_icon.svg")
add_custom_command(
  OUTPUT "${_icon}"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/cmake/windows_icon.py" "${_picture}" "${_icon}"
  DEPENDS "${_picture}" "${CMAKE_SOURCE_DIR}/cmake/windows_icon.py")
add_custom_target(windows_icon DEPENDS "${_icon}")

function(windows_resources program description manifest)
  set(icon "${_icon}")
  string(REPLACE "." "," numeric_version "${PROJECT_VERSION}.0")
  set(script "${CMAKE_BINARY_DIR}/generated/${program}.rc")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/windows_resources.rc.in" "${script}" @ONLY)
  add_library(${program}_resources OBJECT "${script}")
  add_dependencies(${program}_resources windows_icon)
  set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${_icon};${manifest}")
endfunction()

windows_resources(ostrelsdk "TarvikVPN engine" "${CMAKE_SOURCE_DIR}/ostrel_sdk/ostrel-win-sdk/ostrelsdk.manifest")
windows_resources(tarvikvpn "TarvikVPN" "${CMAKE_SOURCE_DIR}/client/tarvikvpn/main/tarvikvpn.manifest")
