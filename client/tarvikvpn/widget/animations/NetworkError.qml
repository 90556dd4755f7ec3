// A computer and a server, and the broken line between them.
import QtQuick
import ".."

Item {
    id: root

    width: 235
    height: 40

    component Dots: Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Repeater {
            model: 4

            Rectangle { width: 4; height: 4; radius: 2; color: Theme.muted }
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 12

        Icon { name: "monitor" }
        Dots {}

        Icon {
            name: "circle-x"
            color: Theme.orange

            SequentialAnimation on opacity {
                running: root.visible
                loops: Animation.Infinite

                NumberAnimation { from: 1; to: 0.35; duration: 700; easing.type: Easing.InOutSine }
                NumberAnimation { from: 0.35; to: 1; duration: 700; easing.type: Easing.InOutSine }
            }
        }

        Dots {}
        Icon { name: "server" }
    }
}
