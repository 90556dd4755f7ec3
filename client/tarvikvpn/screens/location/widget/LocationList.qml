// What the lists of the location screen share. They scroll to the row that the Tab key reaches.
import QtQuick
import QtQuick.Controls
import "../../../widget"

ListView {
    id: root

    required property var screen

    function reveal(row) {
        const top = row.mapToItem(contentItem, 0, 0).y
        contentY = Math.min(top, Math.max(contentY, top + row.height - height))
    }

    clip: true
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: AppScrollBar {}
}
