// A page that ends the normal flow: a picture, a title, an explanation and, when it has a label, a button.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScreenPage {
    id: root

    property alias picture: picture.path
    property alias title: title.text
    property alias explanation: explanation.text
    property alias action: button.text

    signal activated

    color: Theme.panel

    ColumnLayout {
        anchors { fill: parent; margins: 23 }
        spacing: 0

        Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
        Picture { id: picture; Layout.alignment: Qt.AlignHCenter; implicitWidth: 264; implicitHeight: 220 }

        AppText {
            id: title
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 36
            size: 26
            weight: Font.DemiBold
            color: Theme.ink
        }

        AppText {
            id: explanation
            objectName: "explanation"
            Layout.fillWidth: true
            Layout.margins: 15
            size: 15
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: S.isRTL ? 1 : 1.25
            maximumLineCount: 6
            elide: Text.ElideRight
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 3 }

        PrimaryButton {
            id: button
            objectName: "action"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 30
            implicitWidth: 280
            implicitHeight: 44
            visible: text !== ""
            radius: 8
            weight: Font.DemiBold
            onActivated: root.activated()
        }
    }
}
