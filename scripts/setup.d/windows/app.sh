# The Qt of the app as Windows DLLs in $WINDOWS/qt: the base (Core, Network with Schannel, Gui, Widgets) from its
# Debian source package, and Qt Quick, Svg, WebSockets and QCoro from tarballs in $TARVIK_SOURCES, which the archive
# lists but does not serve.

without() { printf -- '-DFEATURE_%s=OFF\n' "$@"; }

# The build runs the tools of the host's Qt, which has the same version.
qt_install() {
  cmake_install -DBUILD_SHARED_LIBS=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_PREFIX_PATH="$prefix" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
}

# Qt Quick draws through Direct3D 11, so OpenGL is left out. Widgets are there for the tray. The app keeps the
# pictures it downloads in a QNetworkDiskCache. Test is for the test that drives the app under Wine.
recipe_qtbase() {
  qt_install -DINPUT_opengl=no -DINPUT_openssl=no -DFEATURE_schannel=ON -DFEATURE_optimize_size=ON \
    $(without pkg_config system_zlib sql xml dbus concurrent printsupport vulkan tabletevent pdf gif jpeg \
      textodfwriter textmarkdownreader textmarkdownwriter tuiotouch dtls mimetype_database \
      graphicsview mdiarea dockwidget calendarwidget wizard colordialog fontdialog fontcombobox undoview \
      columnview datawidgetmapper lcdnumber dial toolbox splashscreen keysequenceedit commandlinkbutton)
}

# The app draws its own controls on the Basic style, and needs no debugging, profiling or preview service in Qml.
recipe_qtdeclarative() {
  apply_patches
  qt_install $(without qml_debug qml_profiler qml_preview quick_particles qml_xmllistmodel quick_designer \
    quickcontrols2_{fusion,imagine,material,universal,windows})
}

recipe_qtsvg() { qt_install; }

recipe_qtwebsockets() { qt_install; }

# The app uses QCoro's core and network parts, as static libraries.
recipe_qcoro() {
  apply_patches
  cmake_install -DCMAKE_PREFIX_PATH="$prefix" -DUSE_QT_VERSION=6 -DQCORO_BUILD_EXAMPLES=OFF \
    -DQCORO_WITH_{QTDBUS,QTQUICK,QML,QTWEBSOCKETS}=OFF
}

prefix=$WINDOWS/qt
cross_build qtbase qt6-base
built_on=qtbase cross_build qtdeclarative qtdeclarative-6.4.2.tar.xz
built_on=qtbase cross_build qtsvg qtsvg-6.4.2.tar.xz
built_on="qtbase qtdeclarative" cross_build qtwebsockets qtwebsockets-6.4.2.tar.xz
built_on=qtbase cross_build qcoro qcoro-0.8.0.tar.xz
