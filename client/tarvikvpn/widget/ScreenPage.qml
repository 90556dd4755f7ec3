// The root of every screen. "screen" is its view model, a Screen of routes/screen.h.
import QtQuick

FocusScope {
    id: root

    required property var screen
    property alias color: backdrop.color

    // Ends the editing of any input, which makes its form validate it.
    function dismissKeyBoard() {
        backdrop.forceActiveFocus()
    }

    objectName: screen.name
    Component.onDestruction: screen.release()

    Rectangle {
        id: backdrop
        anchors.fill: parent
        focus: true

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismissKeyBoard()
        }
    }
}
