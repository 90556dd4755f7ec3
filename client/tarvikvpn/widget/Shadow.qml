// A soft shadow under its parent, built from translucent layers so that it needs no shader.
import QtQuick

Item {
    id: root

    property real radius: 0
    property int blur: 8
    property real offset: 4
    property real strength: 0.05

    z: -1
    y: offset
    width: parent.width
    height: parent.height

    Repeater {
        model: root.blur

        Rectangle {
            required property int index
            readonly property real spread: 1.5 * (index + 1) - root.blur / 2

            anchors.fill: parent
            anchors.margins: -spread
            radius: Math.max(0, root.radius + spread)
            color: "black"
            opacity: root.strength / root.blur
        }
    }
}
