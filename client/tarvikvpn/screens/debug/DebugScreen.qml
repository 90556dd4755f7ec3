// The tester's menu: one row per debug view.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    color: "white"

    ColumnLayout {
        anchors { fill: parent; topMargin: 8 }
        spacing: 0

        DebugBar { Layout.fillWidth: true; title: "Debug"; onBack: root.screen.close() }

        Repeater {
            model: [["app", "monitor"], ["api", "server"], ["vpnLog", "shield-check"], ["ad", "image-off"],
                    ["logs", "file-text"], ["ostrellogs", "flask-conical"]]

            DebugRow {
                required property var modelData

                objectName: "row_" + modelData[0]
                Layout.fillWidth: true
                text: modelData[0]
                glyph: modelData[1]
                onClicked: root.screen.open(modelData[0])
            }
        }

        Item { Layout.fillHeight: true }
    }
}
