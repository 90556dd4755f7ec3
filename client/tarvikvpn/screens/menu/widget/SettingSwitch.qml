// The small switch of a menu row. It shows isOn, and leaves changing it to its owner.
import QtQuick
import "../../../widget"

AppButton {
    id: root

    property bool isOn: false

    implicitWidth: 42
    implicitHeight: 26
    radius: 13
    fill: isOn ? Theme.blue : Theme.track

    Accessible.role: Accessible.CheckBox
    Accessible.checked: isOn

    Behavior on fill { ColorAnimation { duration: Theme.quick } }

    Rectangle {
        x: root.isOn !== root.mirrored ? 19 : 3
        y: 3
        width: 20
        height: 20
        radius: 10

        Behavior on x { NumberAnimation { duration: Theme.quick } }
    }
}
