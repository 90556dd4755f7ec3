// Scrolls vertically by wheel, drag and keys, and brings the control that has the keyboard into view.
import QtQuick
import QtQuick.Controls

Flickable {
    id: root

    readonly property Item focused: Window.activeFocusItem

    function scrollTo(y) {
        contentY = Math.max(0, Math.min(y, contentHeight - height))
    }

    function reveal(item) {
        let ancestor = item
        while (ancestor && ancestor !== contentItem)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const top = item.mapToItem(contentItem, 0, 0).y
        scrollTo(Math.min(top, Math.max(contentY, top + item.height - height)))
    }

    clip: true
    contentWidth: width
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    onFocusedChanged: if (focused?.visualFocus || focused?.cursorVisible) reveal(focused)

    ScrollBar.vertical: AppScrollBar {}
    Keys.onUpPressed: scrollTo(contentY - 40)
    Keys.onDownPressed: scrollTo(contentY + 40)
}
