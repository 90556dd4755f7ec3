// A scroll area that asks for a refresh when it is pulled down and let go. The header floats above the
// content, so that the switch never moves away from under the pointer.
import QtQuick
import "../../../widget"
import "../../../widget/animations"

ScrollArea {
    id: root

    // "idle", "refreshing", "completed" or "failed".
    required property string phase
    readonly property real pull: Math.max(0, -verticalOvershoot) / 50

    signal refreshRequested

    objectName: "refreshArea"
    boundsBehavior: Flickable.DragOverBounds
    onDraggingChanged: if (!dragging && pull >= 1) refreshRequested()

    Item {
        parent: root
        x: root.width / 2
        y: 20

        RefreshDown { anchors.centerIn: parent; visible: root.phase === "idle" && root.pull > 0; pull: root.pull }
        Refresh { anchors.centerIn: parent; visible: root.phase === "refreshing" }
        RefreshSuccess { anchors.centerIn: parent; visible: root.phase === "completed" }

        Column {
            anchors.centerIn: parent
            visible: root.phase === "failed"
            spacing: 2

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "circle-alert"
                size: 18
                color: Theme.red
            }

            AppText { objectName: "refreshFailed"; text: S.refresh_fail; size: 12; color: Theme.secondary }
        }
    }
}
