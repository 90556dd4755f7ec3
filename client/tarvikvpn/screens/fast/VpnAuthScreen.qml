// Why the app needs the permission to set up a VPN, and the button that asks for it.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScreenPage {
    id: root

    color: "white"

    ColumnLayout {
        anchors { fill: parent; margins: 20 }
        spacing: 0

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }

        Picture {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 240
            implicitHeight: 200
            path: "assets/images/vpn_auth_setting.svg"
        }

        AppText {
            Layout.fillWidth: true
            Layout.topMargin: 56
            text: S.permissions_needed
            size: 24
            weight: Font.DemiBold
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        AppText {
            Layout.fillWidth: true
            Layout.topMargin: 15
            text: S.permissions_needed_1
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        AppText {
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: S.permissions_needed_2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }

        PrimaryButton {
            objectName: "authorize"
            Layout.fillWidth: true
            implicitHeight: 42
            radius: 8
            text: S.authorize
            weight: Font.DemiBold
            onActivated: root.screen.authorize()
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }
    }
}
