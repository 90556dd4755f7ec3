// The drop that follows a pull. It grows with the pull, and its arrow turns once letting go would refresh.
import QtQuick
import ".."

Rectangle {
    id: root

    // 1 at the point where letting go refreshes.
    property real pull: 0

    implicitWidth: 28
    implicitHeight: 28
    radius: 14
    color: Theme.blue
    scale: Math.min(1, pull)

    Icon {
        anchors.centerIn: parent
        name: "arrow-down"
        size: 15
        color: "white"
        rotation: root.pull >= 1 ? 180 : 0

        Behavior on rotation { NumberAnimation { duration: Theme.quick } }
    }
}
