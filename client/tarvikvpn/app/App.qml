// The app's one window.
import QtQuick
import QtQuick.Controls
import "../routes"

ApplicationWindow {
    id: root

    required property var navigator
    required property var loadingOverlay

    title: "TarvikVPN"
    width: 400
    height: 760
    minimumWidth: 360
    minimumHeight: 600
    color: "white"

    // On the window, so that the popups inherit it too.
    LayoutMirroring.enabled: S.isRTL
    LayoutMirroring.childrenInherit: true

    RouteHost {
        anchors.fill: parent
        navigator: root.navigator
    }

    LoadingOverlay {
        parent: root.Overlay.overlay
        anchors.fill: parent
        z: 1000
        overlay: root.loadingOverlay
    }
}
