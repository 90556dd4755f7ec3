// The filled button of the dialogs.
import QtQuick
import "../../widget"

AppButton {
    id: root

    property alias size: label.size
    property alias weight: label.weight
    property alias textColor: label.color

    implicitHeight: 40
    horizontalPadding: 8
    radius: 6
    fill: Theme.blue
    contentItem: AppText {
        id: label
        text: root.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
}
