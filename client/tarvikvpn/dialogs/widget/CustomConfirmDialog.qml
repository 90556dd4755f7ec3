// A question with a cancel and a confirm button.
import QtQuick
import QtQuick.Layouts
import "../../widget"

DialogFrame {
    id: root

    required property string title
    required property string content
    required property string confirmText
    property string cancelText: S.cancel
    // Puts the colour on the cancel button: for a step that is better not taken by accident.
    property bool favoursCancel: false
    // Red instead of blue, and the content centred.
    property bool warns: false

    component Choice: CustomFlatButton {
        required property bool favoured
        required property color accent

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        size: 16
        weight: Font.DemiBold
        fill: favoured ? accent : Theme.panel
        textColor: favoured ? "white" : accent
    }

    padding: 24

    contentItem: ColumnLayout {
        spacing: 8

        AppText {
            Layout.fillWidth: true
            text: root.title
            size: 18
            weight: Font.Medium
            color: "black"
            wrapMode: Text.Wrap
        }

        ScrollingText {
            label {
                text: root.content
                size: 16
                horizontalAlignment: root.warns ? Text.AlignHCenter : Text.AlignLeft
            }
        }

        RowLayout {
            Layout.topMargin: 16
            spacing: 12

            Choice {
                objectName: "cancel"
                text: root.cancelText
                favoured: root.favoursCancel
                accent: root.warns ? Theme.red : Theme.blue
                onClicked: root.dialog.dismiss()
            }

            Choice {
                objectName: "confirm"
                text: root.confirmText
                favoured: !root.favoursCancel
                accent: root.warns ? Theme.red : Theme.blue
                onClicked: root.dialog.accept()
            }
        }
    }
}
