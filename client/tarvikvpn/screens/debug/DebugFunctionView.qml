// The account that a tester pretends to have. While the toggle is on, the next refresh applies it.
import QtQuick
import QtQuick.Controls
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
                required property var modelData
                Layout.leftMargin: 16
                spacing: 4

                AppText { Layout.preferredWidth: 110; text: parent.modelData.label; color: Theme.ink }

                Repeater {
                    model: parent.modelData.boxes

                    CheckBox {
                        required property var modelData
                        objectName: parent.modelData.label + "_" + modelData.caption
                        text: modelData.caption
                        checked: modelData.ticked
                        font.family: Theme.fontFamily
                        onToggled: root.screen.setBox(parent.modelData.label, modelData.caption, checked)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
