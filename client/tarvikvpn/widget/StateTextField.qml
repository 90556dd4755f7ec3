// A one-line input in a frame that is blue while it has the focus and red while its owner finds it invalid.
// The owner keeps the text: the field reads it once, and then reports each edit and each change of focus.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: root

    property string initialText
    property string hintText
    property color hintColor: Theme.secondary
    property bool isValid: true
    property bool obscureText: false
    property alias maxLength: input.maximumLength
    property alias glyph: leading.name
    property alias glyphCode: leading.codePoint
    readonly property alias input: input
    // Items declared inside the field stand after the input.
    default property alias trailing: row.data

    signal changed(string text)
    signal focusChange(bool hasFocus)
    signal accepted

    implicitHeight: 56
    radius: 12
    border.width: input.activeFocus || !isValid || input.hovered ? 1 : 0
    border.color: input.activeFocus ? Theme.blue : isValid ? Theme.paleBlue : "#F44336"

    Component.onCompleted: input.text = initialText

    data: RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        Icon {
            id: leading
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            size: 20
            color: input.activeFocus ? Theme.blue : Theme.secondary
        }

        TextField {
            id: input
            objectName: root.objectName + "Input"
            Layout.fillWidth: true
            Layout.fillHeight: true
            background: null
            hoverEnabled: true
            color: Theme.body
            font.family: Theme.fontFamily
            font.pixelSize: Theme.pixelSize(14)
            horizontalAlignment: TextInput.AlignLeft
            placeholderText: root.hintText
            placeholderTextColor: root.hintColor
            selectByMouse: true
            selectionColor: Theme.paleBlue
            selectedTextColor: Theme.ink
            echoMode: root.obscureText ? TextInput.Password : TextInput.Normal
            passwordCharacter: "·"
            font.weight: root.obscureText && length > 0 ? Font.Bold : Font.Normal
            font.letterSpacing: root.obscureText && length > 0 ? 3 : 0
            onTextEdited: root.changed(text)
            onActiveFocusChanged: root.focusChange(activeFocus)
            onAccepted: root.accepted()

            Accessible.name: root.hintText

            EditMenu { field: input }
        }
    }
}
