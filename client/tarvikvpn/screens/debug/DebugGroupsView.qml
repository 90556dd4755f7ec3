// The latency and load of each server group, one light box per group.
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
        spacing: 4

        DebugBar { Layout.fillWidth: true; title: "groups"; onBack: root.screen.close() }

        ListView {
            objectName: "groups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: root.screen.entries
            ScrollBar.vertical: AppScrollBar {}

            delegate: Rectangle {
                required property string modelData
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
                    text: parent.modelData
                    size: 12
                    wrapMode: Text.WrapAnywhere
                    LayoutMirroring.enabled: false
                }
            }
        }
    }
}
