// The descriptions that take turns while a connect runs. The next connect goes on where this one stopped.
import QtQuick
import "../../../widget"

Item {
    id: root

    property bool running: false
    property int current: 0
    readonly property int count: 5

    objectName: "description"
    implicitHeight: 20
    visible: running

    Timer {
        running: root.running
        interval: 2000
        repeat: true
        onTriggered: root.current = (root.current + 1) % root.count
    }

    Repeater {
        model: root.count

        AppText {
            required property int index

            anchors.centerIn: parent
            text: S["vpn_description_" + (index + 1)]
            size: 12
            color: Theme.muted
            opacity: index === root.current ? 1 : 0
            visible: opacity > 0

            Behavior on opacity { NumberAnimation { duration: 500 } }
        }
    }
}
