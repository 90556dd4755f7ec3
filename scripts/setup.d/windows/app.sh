# Qt's base libraries (Core, Network with Schannel, Gui, Widgets) as Windows DLLs in $WINDOWS/qt. The whole app also
# needs Qt Quick, Svg, WebSockets and QCoro: their source packages (qt6-declarative, qt6-svg, qt6-websockets, qcoro)
# are in the archive's index, but their files are not served, so the app is built on Windows (docs/windows.md).

without() { printf -- '-DFEATURE_%s=OFF\n' "$@"; }

# The build runs the tools of the host's Qt, which has the same version.
qt_install() {
  cmake_install -DBUILD_SHARED_LIBS=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_PREFIX_PATH="$prefix" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
}

# Qt Quick draws through Direct3D 11, so OpenGL is left out. Widgets are there for the tray.
recipe_qtbase() {
  qt_install -DINPUT_opengl=no -DINPUT_openssl=no -DFEATURE_schannel=ON -DFEATURE_optimize_size=ON \
    $(without pkg_config system_zlib sql testlib xml dbus concurrent printsupport vulkan tabletevent pdf gif jpeg \
      textodfwriter textmarkdownreader textmarkdownwriter tuiotouch dtls networkdiskcache mimetype_database \
      graphicsview mdiarea dockwidget calendarwidget wizard colordialog fontdialog fontcombobox undoview \
      columnview datawidgetmapper lcdnumber dial toolbox splashscreen keysequenceedit commandlinkbutton)
}

prefix=$WINDOWS/qt
cross_build qtbase qt6-base
