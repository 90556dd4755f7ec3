// The busy ring and the toasts, above all screens and dialogs. The window takes no input while either shows.
import QtQuick
import "../widget"

Item {
    id: root

    required property var overlay

    component Fade: NumberAnimation { duration: Theme.quick }

    Rectangle {
        objectName: "loading"
        anchors.fill: parent
        color: "#80000000"
        opacity: root.overlay.loading ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { Fade {} }

        Rectangle {
            anchors.centerIn: parent
            width: 72
            height: 72
            radius: 8
            color: "#E6000000"

            Spinner { anchors.centerIn: parent; size: 32; color: "white" }
        }
    }

    Rectangle {
        objectName: "toast"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 50 }
        width: message.width + 40
        height: message.height + 28
        radius: 8
        color: "#E6000000"
        opacity: root.overlay.toasting ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { Fade {} }

        AppText {
            id: message
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 100)
            text: root.overlay.toast
            size: 15
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 8
            elide: Text.ElideRight

            Accessible.role: Accessible.AlertMessage
        }
    }
}
