// The page, or a plain notice when it cannot be shown, under a close button that can be dragged aside.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScreenPage {
    id: root

    property bool failed: screen.url.toString() === ""

    color: "white"

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen.hasEngine && !root.failed
        source: "WebPage.qml"
        onLoaded: item.url = root.screen.url

        Connections {
            target: page.item
            function onFailed() { root.failed = true }
        }
    }

    ColumnLayout {
        objectName: "loadError"
        anchors.centerIn: parent
        width: parent.width - 60
        visible: root.failed
        spacing: 12

        Icon { Layout.alignment: Qt.AlignHCenter; name: "triangle-alert"; size: 40; color: Theme.muted }
        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: S.network_error_title
            size: 18
            weight: Font.Medium
            color: Theme.ink
        }
        AppText {
            Layout.fillWidth: true
            text: S.network_abnormal
            size: 15
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The plate with the free space around it, all of which takes the tap.
    AppButton {
        id: closer
        objectName: "close"
        x: S.isRTL ? 8 : parent.width - width - 8
        y: 8
        width: 56
        height: 56
        padding: 12
        radius: width / 2
        text: S.cancel
        surface.shade: "transparent"
        onClicked: root.screen.close()

        contentItem: Rectangle {
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.54)
            border.width: 1
            border.color: closer.visualFocus ? Theme.blue : Qt.rgba(0, 0, 0, 0.12)

            Icon { anchors.centerIn: parent; name: "x"; size: 16; color: "black" }
        }

        DragHandler {
            xAxis { minimum: 0; maximum: root.width - closer.width }
            yAxis { minimum: 0; maximum: root.height - closer.height }
        }
    }
}
