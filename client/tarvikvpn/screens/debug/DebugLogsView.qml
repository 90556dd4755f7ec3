// The log records of this run, numbered from 1 in the order in which they were sent.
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

        DebugBar {
            Layout.fillWidth: true
            title: "logs"
            onBack: root.screen.close()

            // Kept for the testers' habit; the list follows the records by itself.
            IconButton { objectName: "sync"; text: "sync"; glyph: "refresh-cw" }
            IconButton { objectName: "clear"; text: "clear"; glyph: "brush-cleaning"; onClicked: root.screen.clear() }
        }

        DebugList {
            objectName: "logs"
            model: root.screen.rows

            delegate: DebugRow {
                required property var row
                required property int index
                objectName: "log" + index
                width: ListView.view.width
                text: row.text
                color: Theme.green
                onClicked: root.screen.open(row.id)
            }
        }
    }
}
