// The button at the end of a password field that shows and hides the password.
import QtQuick
import QtQuick.Layouts

IconButton {
    required property bool masked

    Layout.rightMargin: 8
    text: S.password
    glyphCode: masked ? 59121 : 59125
    size: 20
    color: Theme.muted
    // A click leaves the cursor in the field.
    focusPolicy: Qt.TabFocus

    Accessible.checkable: true
    Accessible.checked: !masked
}
