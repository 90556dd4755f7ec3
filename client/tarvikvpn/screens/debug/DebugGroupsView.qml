// The latency and load of each server group, one light box per group.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    color: "white"

    ColumnLayout {
        anchors { fill: parent; topMargin: 8 }
        spacing: 4

        DebugBar { Layout.fillWidth: true; onBack: root.screen.close() }

        DebugList {
            objectName: "groups"
            spacing: 8
            model: root.screen.rows

            delegate: Rectangle {
                required property var row
                required property int index
                x: 16
                width: ListView.view.width - 32
                height: entry.height + 20
                radius: 6
                color: Theme.grouped

                AppText {
                    id: entry
                    objectName: "group" + parent.index
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: parent.row.text
                    size: 12
                    wrapMode: Text.WrapAnywhere
                    horizontalAlignment: Text.AlignLeft
                    LayoutMirroring.enabled: false
                }
            }
        }
    }
}
