// The eight characters of an invitation code, kept for the registration that follows.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScreenPlacode {
    id: root

    ColumnLayout {
        y: root.header.height + 25
        x: 20
        width: parent.width - 40
        spacing: 4

        StateTextField {
            objectName: "inviteCode"
            Layout.fillWidth: true
            glyphCode: 59146
            hintText: S.invite_code
            hintColor: Theme.muted
            maxLength: 8
            isValid: !root.screen.failed
            onChanged: text => root.screen.setCode(text)
            onFocusChange: hasFocus => root.screen.setFocus(hasFocus)
            onAccepted: {
                root.dismissKeyBoard()
                root.screen.next()
            }

            ValidityMark {
                objectName: "mark"
                visible: root.screen.showsMark
                valid: !root.screen.failed
            }
        }

        InputError {
            objectName: "error"
            Layout.fillWidth: true
            visible: root.screen.failed
            message: root.screen.error
        }

        PrimaryButton {
            objectName: "next"
            Layout.fillWidth: true
            Layout.topMargin: 36
            implicitHeight: 50
            text: S.next_step
            ready: root.screen.ready
            onActivated: {
                root.dismissKeyBoard()
                root.screen.next()
            }
        }
    }
}
