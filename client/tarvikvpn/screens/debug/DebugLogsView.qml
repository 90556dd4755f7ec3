// The log records of this run, numbered from 1 in the order in which they were sent.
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

        DebugBar {
            Layout.fillWidth: true
            title: "logs"
            onBack: root.screen.close()

            IconButton { objectName: "clear"; text: "clear"; glyph: "trash"; onClicked: root.screen.clear() }
        }

        ListView {
            objectName: "logs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.screen.rows
            ScrollBar.vertical: AppScrollBar {}

            delegate: DebugRow {
                required property string modelData
                required property int index
                objectName: "log" + index
                width: ListView.view.width
                text: modelData
                color: Theme.green
                onClicked: root.screen.open(index)
            }
        }
    }
}
