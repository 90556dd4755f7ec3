// The account that a tester pretends to have. While the toggle is on, the next refresh applies it.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    color: "white"

    ColumnLayout {
        anchors { fill: parent; topMargin: 8 }
        spacing: 8

        DebugBar {
            Layout.fillWidth: true
            title: root.screen.enabled ? "开启" : "关闭"
            onBack: root.screen.close()

            IconButton {
                objectName: "toggle"
                text: "toggle"
                glyph: root.screen.enabled ? "toggle-right" : "toggle-left"
                color: root.screen.enabled ? Theme.green : Theme.red
                onClicked: root.screen.toggleEnabled()

                Accessible.checkable: true
                Accessible.checked: root.screen.enabled
            }
        }

        Repeater {
            model: root.screen.rows

            RowLayout {
                id: line
                required property var modelData
                Layout.leftMargin: 16
                spacing: 4

                AppText { Layout.preferredWidth: 110; text: line.modelData.label; color: Theme.ink }

                Repeater {
                    model: line.modelData.boxes

                    DebugCheckBox {
                        required property var row
                        objectName: line.modelData.label + "_" + row.caption
                        text: row.caption
                        checked: row.ticked
                        Accessible.name: line.modelData.label + " " + row.caption
                        onClicked: root.screen.setBox(line.modelData.label, row.caption, !row.ticked)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
