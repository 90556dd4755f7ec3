// Signing in with an e-mail address and a password.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

AccountPage {
    id: root

    function signIn() {
        dismissKeyBoard()
        screen.login()
    }

    showsBackButton: screen.canClose
    onBack: screen.close()

    StateTextField {
        objectName: "email"
        Layout.fillWidth: true
        glyph: "mail"
        hintText: S.email
        initialText: root.screen.email
        isValid: !root.screen.emailFailed
        onChanged: text => root.screen.setEmail(text)
        onFocusChange: hasFocus => root.screen.setEmailFocus(hasFocus)
        onAccepted: password.input.forceActiveFocus()

        ValidityMark {
            objectName: "emailMark"
            visible: root.screen.showsEmailMark
            valid: !root.screen.emailFailed
        }
    }

    ErrorLine {
        objectName: "emailError"
        Layout.topMargin: -8
        visible: root.screen.emailFailed
        message: root.screen.emailError
        link: root.screen.emailUnknown ? S.create_new_account : ""
        onLinkActivated: root.screen.createAccount()
    }

    StateTextField {
        id: password
        objectName: "password"
        Layout.fillWidth: true
        glyph: "lock-keyhole"
        hintText: S.password
        initialText: root.screen.password
        obscureText: root.screen.passwordMasked
        onChanged: text => root.screen.setPassword(text)
        onFocusChange: hasFocus => root.screen.setPasswordFocus(hasFocus)
        onAccepted: root.signIn()

        PasswordEye {
            objectName: "eye"
            masked: root.screen.passwordMasked
            onClicked: root.screen.togglePasswordMask()
        }
    }

    ErrorLine {
        objectName: "passwordError"
        Layout.topMargin: -8
        Layout.minimumHeight: 33
        visible: root.screen.passwordFailed
        message: root.screen.passwordError
        link: S.forget_password_1
        onLinkActivated: root.screen.forgetPassword()
    }

    RowLayout {
        visible: !root.screen.passwordFailed
        spacing: 4

        IconButton {
            objectName: "keepLogin"
            implicitWidth: 25
            implicitHeight: 25
            text: S.keep_login
            glyph: "circle-check"
            size: 19
            color: root.screen.keepLogin ? Theme.green : Theme.muted
            onClicked: root.screen.toggleKeepLogin()

            Accessible.role: Accessible.CheckBox
            Accessible.checked: root.screen.keepLogin
        }

        AppText { Layout.fillWidth: true; text: S.keep_login; size: 12 }

        LinkButton {
            objectName: "forgetPassword"
            Layout.rightMargin: 4
            text: S.forget_password_1
            size: 12
            weight: Font.Medium
            color: Theme.secondary
            onClicked: root.screen.forgetPassword()
        }
    }

    PrimaryButton {
        objectName: "signIn"
        Layout.fillWidth: true
        text: S.login
        ready: root.screen.ready
        onActivated: root.signIn()
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4

        AppText { text: S.no_account; color: "#9E9E9E" }
        LinkButton { objectName: "signUp"; text: S.register; weight: Font.Medium; onClicked: root.screen.signUp() }
    }
}
