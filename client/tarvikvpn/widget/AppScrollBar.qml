// A slim scroll bar that shows whenever there is something to scroll to.
import QtQuick
import QtQuick.Controls

ScrollBar {
    id: root

    visible: size < 1
    padding: 2
    minimumSize: 0.1
    background: null
    contentItem: Rectangle {
        implicitWidth: 4
        radius: 2
        color: "black"
        opacity: root.active || root.hovered ? 0.35 : 0.12

        Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    }
}
