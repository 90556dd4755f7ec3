// The app's identity, counters and start-up times, as they were when the view opened.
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

        ListView {
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.screen.rows
            ScrollBar.vertical: AppScrollBar {}

            delegate: AppText {
                required property string modelData
                x: 16
                width: ListView.view.width - 32
                topPadding: 4
                bottomPadding: 4
                text: modelData
                size: 12
                wrapMode: Text.WrapAnywhere
                LayoutMirroring.enabled: false
            }
        }
    }
}
