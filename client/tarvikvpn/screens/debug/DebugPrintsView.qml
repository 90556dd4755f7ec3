// What the stored connection prints say: each group's nodes with their attempts, share and outcomes, and
// below them the prints themselves, newest first.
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
            title: "vpnLog"
            onBack: root.screen.close()

            IconButton { objectName: "refresh"; text: "refresh"; glyph: "refresh-cw"; onClicked: root.screen.refresh() }
            IconButton { objectName: "clear"; text: "clear"; glyph: "brush-cleaning"; onClicked: root.screen.clear() }
            IconButton { objectName: "vlogs"; text: "vlogs"; glyph: "printer"; onClicked: root.screen.openVlogs() }
        }

        RowLayout {
            Layout.leftMargin: 16
            spacing: 8

            // Nothing in this app measures memory, so starting has nothing to start.
            DebugButton { objectName: "memoryStart"; text: "开始" }
            DebugButton { objectName: "memoryStop"; text: "停止"; onClicked: root.screen.stopMemory() }
            AppText { text: "vpn memory task:  idle"; size: 12 }
        }
        AppText { Layout.leftMargin: 16; text: "memory use:0.0 MB"; size: 12 }

        DebugList {
            objectName: "groups"
            Layout.preferredHeight: 1
            spacing: 8
            model: root.screen.groups

            delegate: Column {
                id: group
                required property var row
                required property int index
                objectName: "group" + index
                x: 16
                width: ListView.view.width - 32
                spacing: 4

                AppText { width: parent.width; text: group.row.title; weight: Font.Medium; color: Theme.ink }

                Flow {
                    width: parent.width
                    spacing: 4

                    Repeater {
                        model: group.row.nodes

                        Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "node" + index
                            width: chip.width + 2
                            height: chip.height + 2
                            border.color: "black"

                            Row {
                                id: chip
                                x: 1
                                y: 1
                                spacing: 4

                                Rectangle {
                                    objectName: "tile"
                                    width: tile.width + 8
                                    height: tile.height + 4
                                    color: parent.parent.modelData.tint
                                    AppText { id: tile; objectName: "label"; anchors.centerIn: parent; text: parent.parent.parent.modelData.label; size: 11; color: "white" }
                                }
                                AppText { objectName: "successes"; text: parent.parent.modelData.successes; size: 11; color: Theme.green }
                                AppText { objectName: "others"; rightPadding: 4; text: parent.parent.modelData.others; size: 11; color: Theme.red }
                            }
                        }
                    }
                }
            }
        }

        DebugList {
            objectName: "prints"
            Layout.preferredHeight: 2
            model: root.screen.prints

            delegate: DebugRow {
                required property var row
                required property int index
                objectName: "print" + index
                width: ListView.view.width
                text: row.text
                onClicked: root.screen.open(row.id)
            }
        }
    }
}
