// A modal sheet at the window's bottom edge. A press outside, a downward drag and Escape close it.
// "dialog" is its view model, a Dialog of routes/dialog.h.
import QtQuick
import QtQuick.Controls

Drawer {
    id: root

    required property var dialog
    property color color: "white"

    objectName: dialog.name
    edge: Qt.BottomEdge
    width: parent.width
    dragMargin: 0
    focus: true
    padding: 0
    topPadding: 0
    onAboutToHide: dialog.dismiss()
    onClosed: destroy()
    Component.onDestruction: dialog.release()

    enter: Transition { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { duration: Theme.quick; easing.type: Easing.InCubic } }
    Overlay.modal: Rectangle { color: Theme.barrier }

    background: Rectangle {
        radius: 20
        color: root.color

        Rectangle { y: parent.height - height; width: parent.width; height: parent.radius; color: root.color }
    }
}
