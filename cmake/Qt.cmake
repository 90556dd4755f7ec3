# Qt and QCoro, for the app.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network WebSockets Gui Qml Quick QuickControls2 Svg Widgets Test)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
