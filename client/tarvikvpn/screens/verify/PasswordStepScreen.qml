// The last step of a registration or a reset: the new password, twice. There is no way back from here.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

AccountPage {
    id: root

    function submit() {
        dismissKeyBoard()
        screen.submit()
    }

    NoticeLine {
        objectName: "rule"
        Layout.fillWidth: true
        warns: root.screen.rePasswordFailed
        message: warns ? root.screen.rePasswordError : S.password_limit
    }

    StateTextField {
        id: password
        objectName: "password"
        Layout.fillWidth: true
        glyphCode: 59128
        hintText: S.password
        isValid: !root.screen.passwordFailed
        obscureText: root.screen.passwordMasked
        onChanged: text => root.screen.setPassword(text)
        onFocusChange: hasFocus => root.screen.setPasswordFocus(hasFocus)
        onAccepted: rePassword.input.forceActiveFocus()

        PasswordEye {
            objectName: "eye"
            masked: root.screen.passwordMasked
            onClicked: root.screen.togglePasswordMask()
        }
    }

    StateTextField {
        id: rePassword
        objectName: "rePassword"
        Layout.fillWidth: true
        glyphCode: 59128
        hintText: S.confirm_password
        isValid: !root.screen.rePasswordFailed
        obscureText: root.screen.rePasswordMasked
        onChanged: text => root.screen.setRePassword(text)
        onFocusChange: hasFocus => root.screen.setRePasswordFocus(hasFocus)
        onAccepted: root.submit()

        PasswordEye {
            objectName: "reEye"
            masked: root.screen.rePasswordMasked
            onClicked: root.screen.toggleRePasswordMask()
        }
    }

    PrimaryButton {
        objectName: "submit"
        Layout.fillWidth: true
        Layout.topMargin: 15
        implicitHeight: 50
        text: root.screen.resets ? S.reset_password : S.register
        ready: root.screen.ready
        onActivated: root.submit()
    }
}
