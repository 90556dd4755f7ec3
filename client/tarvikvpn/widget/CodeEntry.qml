// Six cells over one hidden input, for a code that was sent by e-mail. The sixth character completes the
// code after a short pause, in which a slip can still be mended. A long press asks to paste.
import QtQuick

FocusScope {
    id: root

    property bool failed: false
    property string name
    readonly property int length: 6
    readonly property alias input: input

    signal changed(string code)
    signal completed
    signal pasteRequested

    function fill(code) {
        input.text = code.slice(0, length)
    }

    implicitHeight: 50
    activeFocusOnTab: true

    TextInput {
        id: input
        objectName: root.objectName + "Input"
        anchors.fill: parent
        opacity: 0
        focus: true
        maximumLength: root.length
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        onTextChanged: {
            root.changed(text)
            if (text.length === root.length) pause.restart()
            else pause.stop()
        }

        Accessible.role: Accessible.EditableText
        Accessible.name: root.name
    }

    Timer {
        id: pause
        interval: 300
        onTriggered: root.completed()
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onClicked: input.forceActiveFocus()
        onPressAndHold: {
            input.forceActiveFocus()
            root.pasteRequested()
        }
    }

    // A code reads from left to right in every language.
    Row {
        id: cells
        LayoutMirroring.enabled: false
        anchors.fill: parent
        spacing: Math.max(0, (width - 50 * root.length) / (root.length - 1))

        Repeater {
            model: root.length

            Rectangle {
                required property int index
                readonly property bool filled: index < input.text.length
                readonly property bool next: input.activeFocus && index === input.text.length

                objectName: "cell" + index
                width: 50
                height: 50
                radius: 12
                color: pointer.containsMouse && !filled ? Theme.faded(Theme.paleBlue, 0.4) : "transparent"
                border.width: 1.5
                border.color: next ? Theme.blue : filled && root.failed ? Theme.red : Theme.line

                AppText {
                    anchors.centerIn: parent
                    text: input.text.charAt(parent.index)
                    color: Theme.blue
                    size: 20
                    weight: Font.DemiBold
                }
            }
        }
    }
}
