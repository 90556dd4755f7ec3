// The engine's core log, once the print icon has read it.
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
            title: "ostrellogs"
            titleSize: 14
            onBack: root.screen.close()

            IconButton {
                objectName: "read"
                text: "read"
                glyph: "printer"
                onClicked: root.screen.readFile()
            }
        }

        ScrollArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.height + 24

            AppText {
                id: body
                objectName: "body"
                x: 16
                width: parent.width - 32
                text: root.screen.text
                size: 12
                font.family: "monospace"
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
            }
        }
    }
}
