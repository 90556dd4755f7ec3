// A slim scroll bar that shows whenever there is something to scroll to, on a faint track if asked.
import QtQuick
import QtQuick.Controls

ScrollBar {
    id: root

    property bool track: false

    visible: size < 1
    padding: 2
    minimumSize: 0.1
    background: Rectangle {
        visible: root.track
        implicitWidth: 8
        radius: 4
        color: Theme.track
    }
    contentItem: Rectangle {
        implicitWidth: 4
        radius: 2
        color: "black"
        opacity: root.active || root.hovered ? 0.35 : 0.12

        Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    }
}
