# The engine's Windows build leaves the app out (the windows-app preset builds it, docs/windows.md). Its sources
# with code for Windows only (named *_windows.cpp) are compiled for Windows all the same, against the host's Qt and
# QCoro headers, which checks their syntax and types: nothing is linked, and those headers are configured for Linux
# unless the Qt for Windows is at hand (below).

set(TARVIK_HOST_QT_HEADERS "/usr/include/x86_64-linux-gnu/qt6" CACHE PATH "The host's Qt 6 headers")
set(TARVIK_HOST_QCORO_HEADERS "/usr/include/qcoro6" CACHE PATH "The host's QCoro headers for Qt 6")

set(includes -I${CMAKE_SOURCE_DIR} -isystem ${TARVIK_WINDOWS_PREFIX}/include)
# Where scripts/setup windows-app has built Qt for Windows, its headers, configured for Windows, come first for the
# base modules.
set(windows_qt "${TARVIK_WINDOWS_PREFIX}/qt/include")
if(EXISTS "${windows_qt}/QtCore/qconfig.h")
  list(APPEND includes -isystem ${windows_qt})
  foreach(module IN ITEMS Core Network Gui Widgets)
    list(APPEND includes -isystem ${windows_qt}/Qt${module})
  endforeach()
endif()
list(APPEND includes -isystem ${TARVIK_HOST_QT_HEADERS} -isystem ${TARVIK_HOST_QCORO_HEADERS}
     -isystem ${TARVIK_HOST_QCORO_HEADERS}/qcoro)
foreach(module IN ITEMS Core Network WebSockets Gui Qml Quick QuickControls2 Svg Widgets)
  list(APPEND includes -isystem ${TARVIK_HOST_QT_HEADERS}/Qt${module})
endforeach()
get_directory_property(definitions COMPILE_DEFINITIONS)
list(TRANSFORM definitions PREPEND -D)
separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS_INIT}")

file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/client/*_windows.cpp")
set(stamps)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${source}")
  set(stamp "${CMAKE_BINARY_DIR}/app_windows_check/${name}.checked")
  cmake_path(GET stamp PARENT_PATH folder)
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CMAKE_CXX_COMPILER} --target=${CMAKE_CXX_COMPILER_TARGET} -std=c++23 ${flags} ${definitions}
            ${TARVIK_WARNINGS} ${includes} -fsyntax-only -MD -MF "${stamp}.d" -MT "${stamp}" "${source}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${source}"
    DEPFILE "${stamp}.d"
    COMMENT "Checking ${name} for Windows"
    VERBATIM)
  list(APPEND stamps "${stamp}")
endforeach()
add_custom_target(app_windows_check ALL DEPENDS ${stamps})
