// A centred modal dialog that neither Escape nor a press on the barrier closes.
// "dialog" is its view model, a Dialog of routes/dialog.h.
import QtQuick
import QtQuick.Controls
import "../../widget"

Popup {
    id: root

    required property var dialog
    property real maximumHeight: Infinity

    objectName: dialog.name
    anchors.centerIn: parent
    width: Math.min(parent.width - 64, 340)
    height: Math.min(implicitHeight, maximumHeight, parent.height - 48)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Rectangle { radius: 12 }
    onClosed: destroy()
    Component.onDestruction: dialog.release()

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    Overlay.modal: Rectangle {
        color: Theme.barrier

        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
