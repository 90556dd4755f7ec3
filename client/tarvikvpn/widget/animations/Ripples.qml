// Rings that spread from the item's centre and fade. At rest they stand still, evenly spaced.
import QtQuick
import ".."

Item {
    id: root

    property color color
    property bool playing: true
    property int period: 4200
    // The diameter at which a ring is born; it ends at the item's width.
    property real core: 80
    property real phase: 0.2

    implicitHeight: implicitWidth

    NumberAnimation on phase {
        running: root.playing && root.visible && root.Window.visibility !== Window.Hidden
        loops: Animation.Infinite
        from: 0.2
        to: 1.2
        duration: root.period
    }

    Repeater {
        model: 3

        Picture {
            required property int index
            readonly property real age: (root.phase + index / 3) % 1

            y: (root.height - height) / 2
            width: root.width
            height: width
            scale: (root.core + age * (width - root.core)) / width
            path: "assets/images/disc.svg"
            color: root.color
            opacity: 0.17 * Math.min(1 - age, age * 6)
        }
    }
}
