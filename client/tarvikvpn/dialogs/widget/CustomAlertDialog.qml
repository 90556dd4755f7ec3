// A notice with one OK button.
import QtQuick
import QtQuick.Layouts
import "../../widget"

DialogFrame {
    id: root

    // An empty title still takes its line; an undefined one does not.
    property var title
    required property string content

    padding: 16

    contentItem: ColumnLayout {
        spacing: 16

        AppText {
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: root.title !== undefined
            text: root.title ?? ""
            size: 18
            weight: Font.DemiBold
            color: "#E6000000"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        ScrollingText {
            Layout.topMargin: root.title === undefined ? 16 : 0
            Layout.bottomMargin: 8

            label {
                text: root.content
                size: 13
                leftPadding: 8
                rightPadding: 8
                horizontalAlignment: Text.AlignHCenter
            }
        }

        CustomFlatButton {
            objectName: "ok"
            Layout.fillWidth: true
            text: S.ok
            focus: true
            onClicked: root.dialog.accept()
        }
    }
}
