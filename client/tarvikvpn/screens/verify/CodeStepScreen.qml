// The second step of a registration or a reset: the code that was sent, and a way to have it sent again.
// During the ban after a reset, locked cells and the time left stand in its place.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

AccountPage {
    id: root

    showsBackButton: true
    onBack: screen.back()

    Connections {
        target: root.screen
        function onPasted(code) { entry.fill(code) }
    }

    NoticeLine {
        objectName: "codeHeaderError"
        Layout.fillWidth: true
        visible: !root.screen.resets && root.screen.codeFailed
        warns: true
        message: root.screen.codeError
    }

    Flow {
        objectName: "sentTo"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: parent.width
        visible: root.screen.resets || !root.screen.codeFailed
        spacing: 4

        AppText { text: S.send_to_email; size: 12; color: Theme.secondary }
        AppText {
            objectName: "sentToEmail"
            text: root.screen.email
            size: 12
            weight: root.screen.resets ? Font.Bold : Font.DemiBold
            color: root.screen.resets ? Theme.body : Theme.blue
        }
    }

    CodeEntry {
        id: entry
        objectName: "code"
        Layout.fillWidth: true
        visible: !root.screen.banned
        focus: visible
        name: S.send_to_email + " " + root.screen.email
        failed: root.screen.codeFailed
        onChanged: code => root.screen.setCode(code)
        onCompleted: {
            root.dismissKeyBoard()
            root.screen.check()
        }
        onPasteRequested: root.screen.offerPaste()
    }

    LockedCells {
        objectName: "locked"
        Layout.fillWidth: true
        visible: root.screen.banned
    }

    InputError {
        objectName: "codeError"
        Layout.fillWidth: true
        Layout.topMargin: -10
        visible: root.screen.resets && root.screen.codeFailed
        message: root.screen.codeError
    }

    Rectangle {
        objectName: "ban"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 5
        visible: root.screen.banned
        implicitWidth: 108
        implicitHeight: 32
        radius: 16
        color: Theme.divider

        Row {
            anchors.centerIn: parent
            spacing: 4

            Icon { codePoint: 59134; size: 20; color: Theme.subdued; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                objectName: "banTime"
                text: root.screen.banTimeLeft
                size: 16
                weight: Font.Medium
                color: Theme.subdued
            }
        }
    }

    Spinner {
        objectName: "verifying"
        Layout.alignment: Qt.AlignHCenter
        visible: root.screen.codeVerifying
        size: 13
        color: Theme.ink
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        visible: !root.screen.banned
        spacing: 2

        AppText { text: S.not_get_send; size: 12; color: Theme.secondary; anchors.verticalCenter: parent.verticalCenter }

        LinkButton {
            objectName: "resend"
            anchors.verticalCenter: parent.verticalCenter
            text: root.screen.resendText
            size: 12
            weight: Font.DemiBold
            underlined: true
            color: root.screen.resendable ? Theme.blue : Theme.secondary
            onClicked: root.screen.resend()
        }

        Spinner {
            objectName: "resending"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.screen.resendSending
            size: 13
            color: Theme.ink
        }
    }
}
