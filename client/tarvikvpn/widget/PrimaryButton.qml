// The main button of a screen. While its form is not ready it is pale, and pressing it does nothing.
import QtQuick

AppButton {
    id: root

    property bool ready: true
    property bool busy: false
    property alias textColor: label.color
    property alias weight: label.weight

    signal activated

    implicitHeight: 54
    radius: height / 2
    fill: ready ? Theme.blue : Theme.faded(Theme.blue, 0.5)
    onClicked: if (ready && !busy) activated()

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 5

            AppText { id: label; text: root.text; color: "white"; size: 16; weight: Font.Medium }

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.busy
                size: 15
                color: Theme.panel
            }
        }
    }
}
