// A turning ring.
import QtQuick

Icon {
    id: root

    name: "loader-circle"
    color: Theme.blue

    RotationAnimation on rotation {
        running: root.visible
        loops: Animation.Infinite
        from: 0
        to: 360
        duration: 900
    }
}
