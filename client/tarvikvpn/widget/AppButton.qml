// What all buttons share: a hand cursor, a hover and focus look, and Enter as well as Space.
import QtQuick
import QtQuick.Controls

AbstractButton {
    id: root

    property color fill: "transparent"
    property real radius: 8
    property alias cursor: hover.cursorShape
    readonly property alias surface: surface

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    background: ControlSurface { id: surface; control: root; color: root.fill; radius: root.radius }

    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
}
