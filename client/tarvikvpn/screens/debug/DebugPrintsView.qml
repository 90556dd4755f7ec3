// What the stored connection prints say: each group's nodes with their attempts, share and outcomes, and
// below them the prints themselves, newest first.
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
            title: "vpnLog"
            onBack: root.screen.close()

            IconButton { objectName: "refresh"; text: "refresh"; glyph: "arrow-down"; onClicked: root.screen.refresh() }
            IconButton { objectName: "clear"; text: "clear"; glyph: "trash"; onClicked: root.screen.clear() }
        }

        RowLayout {
            Layout.leftMargin: 16
            spacing: 8

            // Nothing in this app measures memory, so starting has nothing to start.
            AppButton {
                objectName: "memoryStart"
                text: "开始"
                fill: Theme.blue
                padding: 6
                contentItem: AppText { text: parent.text; color: "white"; size: 12 }
            }
            AppButton {
                objectName: "memoryStop"
                text: "停止"
                fill: Theme.blue
                padding: 6
                contentItem: AppText { text: parent.text; color: "white"; size: 12 }
                onClicked: root.screen.stopMemory()
            }
            AppText { text: "vpn memory task:  idle"; size: 12 }
        }
        AppText { Layout.leftMargin: 16; text: "memory use:0.0 MB"; size: 12 }

        ListView {
            objectName: "groups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            clip: true
            spacing: 8
            model: root.screen.groups
            ScrollBar.vertical: AppScrollBar {}

            delegate: Column {
                id: group
                required property var modelData
                required property int index
                objectName: "group" + index
                x: 16
                width: ListView.view.width - 32
                spacing: 4

                AppText { text: group.modelData.title; weight: Font.Medium; color: Theme.ink }

                Flow {
                    width: parent.width
                    spacing: 4

                    Repeater {
                        model: group.modelData.nodes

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

        ListView {
            objectName: "prints"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 2
            clip: true
            model: root.screen.times
            ScrollBar.vertical: AppScrollBar {}

            delegate: DebugRow {
                required property string modelData
                required property int index
                objectName: "print" + index
                width: ListView.view.width
                text: modelData
                onClicked: root.screen.open(index)
            }
        }
    }
}
