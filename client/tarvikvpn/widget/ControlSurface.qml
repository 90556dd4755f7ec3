// The background of every control: its fill, a shade while hovered or pressed, and a ring for keyboard focus.
import QtQuick
import QtQuick.Templates as T

Rectangle {
    id: root

    required property T.AbstractButton control
    property color shade: "black"
    // Negative for a control that touches its neighbours or the window's edge.
    property int ringOffset: 3

    color: "transparent"

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.shade
        opacity: root.control.down ? 0.1 : root.control.hovered ? 0.045 : 0

        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -root.ringOffset
        visible: root.control.visualFocus
        radius: Math.max(4, root.radius + root.ringOffset)
        color: "transparent"
        border { width: 2; color: Theme.lightBlue }
    }
}
