// Why an input was refused, followed by a link to what may help.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

RowLayout {
    id: root

    property alias message: label.text
    property alias link: link.text

    signal linkActivated

    spacing: 5

    Icon {
        Layout.alignment: Qt.AlignTop
        Layout.leftMargin: 4
        name: "circle-alert"
        size: S.isRTL ? 16 : 14
        color: Theme.red
    }

    Flow {
        id: flow
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 4

        AppText {
            id: label
            objectName: root.objectName + "Text"
            width: Math.min(implicitWidth, flow.width)
            size: 12
            color: Theme.secondary
            wrapMode: Text.Wrap
        }

        LinkButton {
            id: link
            objectName: root.objectName + "Link"
            visible: text !== ""
            size: 12
            underlined: true
            onClicked: root.linkActivated()
        }
    }
}
