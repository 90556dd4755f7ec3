// A check box that shows what its owner says and only reports a press: a click or Space never ticks it by
// itself, so it cannot drift from the state when the owner leaves that unchanged.
import QtQuick
import QtQuick.Controls
import "../../../widget"

CheckBox {
    id: root

    font.family: Theme.fontFamily
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    nextCheckState: () => checkState
    background: ControlSurface { control: root; radius: 4; ringOffset: 0 }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
