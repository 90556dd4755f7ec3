// The first step of a registration or a reset: the address to which the code is sent.
import QtQuick
import QtQuick.Layouts
import "../../widget"

AccountPage {
    id: root

    showsBackButton: true
    onBack: screen.back()

    StateTextField {
        objectName: "email"
        Layout.fillWidth: true
        glyphCode: 59127
        hintText: S.email
        initialText: root.screen.initialEmail
        isValid: !root.screen.emailFailed
        onChanged: text => root.screen.setEmail(text)
        onFocusChange: hasFocus => root.screen.setEmailFocus(hasFocus)
        onAccepted: {
            root.dismissKeyBoard()
            root.screen.next()
        }

        ValidityMark {
            objectName: "emailMark"
            visible: root.screen.showsEmailMark
            valid: !root.screen.emailFailed
        }
    }

    InputError {
        objectName: "emailError"
        Layout.fillWidth: true
        Layout.topMargin: -11
        visible: root.screen.emailFailed
        message: root.screen.emailError
    }

    PrimaryButton {
        objectName: "next"
        Layout.fillWidth: true
        Layout.topMargin: 15
        text: S.next_step
        ready: root.screen.ready
        busy: root.screen.sending
        onActivated: {
            root.dismissKeyBoard()
            root.screen.next()
        }
    }
}
