// The ways in for a device where nobody is signed in.
import QtQuick
import QtQuick.Layouts
import TarvikVPN
import "../../widget"

AccountPage {
    id: root

    PrimaryButton {
        id: start
        objectName: "getStarted"
        Layout.fillWidth: true
        text: S.get_started
        fill: "transparent"
        weight: Font.DemiBold

        GradientPill { parent: start.background; z: -1; anchors.fill: parent; from: "#5056F8"; to: "#00FFD1" }
        onActivated: root.screen.startAsGuest()
    }

    RowLayout {
        Layout.topMargin: 5
        Layout.bottomMargin: 16
        spacing: 10

        PrimaryButton {
            objectName: "signIn"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: S.login
            fill: "transparent"
            textColor: Theme.blue
            surface.border.width: 1
            surface.border.color: Theme.blue
            onActivated: root.screen.signIn()
        }

        PrimaryButton {
            objectName: "signUp"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: S.register
            fill: "transparent"
            textColor: Theme.blue
            surface.border.width: 1
            surface.border.color: Theme.blue
            onActivated: root.screen.signUp()
        }
    }
}
