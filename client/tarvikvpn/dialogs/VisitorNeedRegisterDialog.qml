// Tells a guest that a function needs an account.
import QtQuick
import QtQuick.Layouts
import "../widget"
import "widget"

BottomSheet {
    id: root

    component Choice: CustomFlatButton {
        property bool outlined: true

        Layout.fillWidth: true
        implicitHeight: 52
        radius: 12
        size: 16
        weight: Font.Medium
        fill: outlined ? Theme.white : Theme.blue
        textColor: outlined ? Theme.black : Theme.white
        surface.border { width: outlined ? 1 : 0; color: Theme.line }
    }

    leftPadding: 24
    rightPadding: 24
    bottomPadding: 24

    contentItem: ColumnLayout {
        spacing: 14

        Picture {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: -60
            Layout.bottomMargin: -10
            implicitWidth: 130
            implicitHeight: 130
            path: "assets/images/notice.svg"
        }

        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: S.register_reminder
            size: 24
            weight: Font.DemiBold
            color: Theme.blue
        }

        AppText {
            Layout.fillWidth: true
            Layout.bottomMargin: 22
            text: S.register_reminder_detail
            size: 16
            color: Theme.subdued
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Choice {
            objectName: "createAccount"
            outlined: false
            text: S.create_account_a
            onClicked: root.dialog.continueAt("/login/register/email")
        }

        Choice { objectName: "signIn"; text: S.login; onClicked: root.dialog.continueAt("/login") }
        Choice { objectName: "cancel"; text: S.cancel; onClicked: root.dialog.dismiss() }
    }
}
