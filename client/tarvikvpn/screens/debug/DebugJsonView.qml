// A record as a JSON tree that folds, under its title.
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

        DebugBar { Layout.fillWidth: true; title: root.screen.title; titleSize: 14; onBack: root.screen.close() }

        ScrollArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: tree.height + 24

            JsonTree { id: tree; objectName: "tree"; x: 12; width: parent.width - 24; tree: root.screen.tree }
        }
    }
}
