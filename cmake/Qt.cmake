# Qt and QCoro, for the app.

set(qt_test)
if(TARVIK_TESTS)
  set(qt_test Test)
endif()
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network WebSockets Gui Qml Quick QuickControls2 Svg Widgets ${qt_test})
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
