// The page of an account form: the animated background, and a panel at the bottom edge that holds the items
// declared inside, as a column. The panel scrolls when the window is too low for it.
import QtQuick
import QtQuick.Layouts
import "animations"

ScreenPage {
    id: root

    property bool showsBackButton: false
    property alias spacing: form.spacing
    default property alias content: form.data

    signal back

    color: Theme.panel

    data: [
        AppBackground {
            width: root.width
            height: panel.y + panel.radius
        },
        Rectangle {
            id: panel
            y: root.height - scroller.height
            width: root.width
            // Its lower corners lie outside the window.
            height: scroller.height + radius
            radius: 25
            color: Theme.panel

            ScrollArea {
                id: scroller
                width: parent.width
                height: Math.min(contentHeight, root.height - 56)
                contentHeight: form.height + 48
                interactive: contentHeight > height

                ColumnLayout { id: form; x: 20; y: 24; width: scroller.width - 40; spacing: 15 }
            }
        },
        AppButton {
            objectName: "back"
            anchors { left: root.left; top: root.top; margins: 8 }
            width: 40
            height: 40
            padding: 8
            radius: 20
            visible: root.showsBackButton
            text: S.cancel
            surface.shade: "white"
            contentItem: Picture { path: "assets/images/back.svg"; color: "white"; mirror: S.isRTL }
            onClicked: root.back()
        }
    ]
}
