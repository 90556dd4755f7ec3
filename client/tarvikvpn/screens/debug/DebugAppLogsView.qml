// The app's log lines, newest first until flipped, with a search that narrows them.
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
            title: "app logs"
            onBack: root.screen.close()

            IconButton {
                objectName: "flip"
                text: root.screen.newestFirst ? "newest first" : "oldest first"
                glyph: "arrow-up-down"
                onClicked: root.screen.flip()
            }
            IconButton { objectName: "clear"; text: "clear"; glyph: "brush-cleaning"; onClicked: root.screen.clear() }
        }

        StateTextField {
            objectName: "search"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 40
            color: Theme.grouped
            hintText: "search"
            glyph: "search"
            onChanged: text => root.screen.search(text)
        }

        DebugList { objectName: "lines"; model: root.screen.rows }
    }
}
