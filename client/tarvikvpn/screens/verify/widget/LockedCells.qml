// Six cells that take nothing, shown while no code may be entered.
import QtQuick
import "../../../widget"

Item {
    id: root

    readonly property real side: (width - 25) / 6

    implicitHeight: side

    Row {
        spacing: 5

        Repeater {
            model: 6

            Rectangle {
                width: root.side
                height: root.side
                radius: 5
                color: "transparent"
                border.width: 1
                border.color: Theme.divider

                Icon { anchors.centerIn: parent; codePoint: 59134; size: 24; color: Theme.divider }
            }
        }
    }
}
