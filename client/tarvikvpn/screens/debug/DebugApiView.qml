// The recorded API calls: each one's address, and its answer below it.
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

        DebugBar { Layout.fillWidth: true; title: "Api"; onBack: root.screen.close() }

        DebugList { objectName: "calls"; model: root.screen.rows }
    }
}
