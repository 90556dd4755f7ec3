// Cut, copy and paste for the text field that holds it, on a right click. It leaves the focus in the field.
import QtQuick
import QtQuick.Controls

MouseArea {
    id: root

    required property TextInput field
    // A masked password never reaches the clipboard.
    readonly property bool canCopy: field.selectedText !== "" && field.echoMode === TextInput.Normal

    component Entry: IconButton {
        size: 18
        radius: 6
        opacity: enabled ? 1 : 0.3
        focusPolicy: Qt.NoFocus
    }

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    cursorShape: Qt.IBeamCursor
    onClicked: mouse => {
        field.forceActiveFocus()
        menu.x = mouse.x
        menu.y = mouse.y
        menu.open()
    }

    Popup {
        id: menu
        objectName: "editMenu"
        margins: 8
        padding: 2
        background: Rectangle {
            radius: 8

            Shadow { radius: 8; offset: 2; strength: 0.2 }
        }

        contentItem: Row {
            Entry {
                text: "Cut"
                glyph: "scissors"
                enabled: root.canCopy
                onClicked: { root.field.cut(); menu.close() }
            }

            Entry {
                text: "Copy"
                glyph: "copy"
                enabled: root.canCopy
                onClicked: { root.field.copy(); menu.close() }
            }

            Entry {
                objectName: "paste"
                text: "Paste"
                glyph: "clipboard-paste"
                enabled: root.field.canPaste
                onClicked: { root.field.paste(); menu.close() }
            }
        }
    }
}
