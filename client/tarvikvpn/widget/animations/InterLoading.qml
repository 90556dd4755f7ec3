// Three dots that swell in turn, while an ad is on its way.
import QtQuick

Row {
    id: root

    property int period: 900

    spacing: 14

    Repeater {
        model: 3

        Rectangle {
            id: dot
            required property int index

            width: 18
            height: 18
            radius: 9
            color: "white"
            scale: 0.5
            opacity: 0.5

            SequentialAnimation {
                running: root.visible
                loops: Animation.Infinite

                PauseAnimation { duration: dot.index * root.period / 6 }
                ParallelAnimation {
                    NumberAnimation { target: dot; property: "scale"; to: 1; duration: root.period / 3; easing.type: Easing.OutQuad }
                    NumberAnimation { target: dot; property: "opacity"; to: 1; duration: root.period / 3 }
                }
                ParallelAnimation {
                    NumberAnimation { target: dot; property: "scale"; to: 0.5; duration: root.period / 3; easing.type: Easing.InQuad }
                    NumberAnimation { target: dot; property: "opacity"; to: 0.5; duration: root.period / 3 }
                }
                PauseAnimation { duration: (2 - dot.index) * root.period / 6 + root.period / 3 }
            }
        }
    }
}
