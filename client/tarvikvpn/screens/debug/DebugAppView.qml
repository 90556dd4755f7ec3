// The app's identity, counters and start-up times, as they were when the view opened.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    // A label and its value, wrapping wherever the value needs it.
    component AppRow: AppText {
        required property string modelData
        required property int index
        width: parent?.width ?? 0
        topPadding: 4
        bottomPadding: 4
        text: modelData
        size: 12
        wrapMode: Text.WrapAnywhere
    }

    color: "white"

    ColumnLayout {
        anchors { fill: parent; topMargin: 8 }
        spacing: 4

        DebugBar {
            Layout.fillWidth: true
            title: "app"
            onBack: root.screen.close()

            IconButton { objectName: "appLogs"; text: "app logs"; glyph: "printer"; onClicked: root.screen.openLogs() }
            LinkButton {
                objectName: "functions"
                anchors.verticalCenter: parent.verticalCenter
                text: root.screen.functionDebugging ? "debuging" : "debug"
                color: root.screen.functionDebugging ? Theme.green : Theme.red
                onClicked: root.screen.openFunctions()
            }
        }

        DebugButton {
            objectName: "groupInfo"
            Layout.leftMargin: 16
            text: "点击查看服务器分组信息"
            onClicked: root.screen.openGroups()
        }

        ScrollArea {
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.height + 16

            Column {
                id: body
                x: 16
                width: parent.width - 32
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true

                Repeater {
                    model: root.screen.identity

                    AppRow { objectName: "identity" + index }
                }

                JsonTree { objectName: "deviceInfo"; width: body.width; tree: root.screen.deviceInfo }

                Repeater {
                    model: root.screen.steps

                    AppRow { objectName: "step" + index }
                }
            }
        }
    }
}
