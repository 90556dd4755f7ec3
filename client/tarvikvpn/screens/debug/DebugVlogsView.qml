// The connection's text logs.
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
            title: "vlogs"
            onBack: root.screen.close()

            // Kept for the testers' habit: every log is already in full.
            IconButton { objectName: "readMore"; text: "read more"; glyph: "book-open-text" }
            IconButton { objectName: "clear"; text: "clear"; glyph: "brush-cleaning"; onClicked: root.screen.clear() }
        }

        DebugList { objectName: "vlogs"; model: root.screen.rows }
    }
}
