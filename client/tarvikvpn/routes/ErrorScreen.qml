// Stands in for a route name that is not in the table.
import QtQuick
import "../widget"

ScreenPage {
    id: root

    TitleBar { y: 10; width: parent.width; glyph: "triangle-alert"; title: "Oops!"; onClosed: root.screen.close() }
    AppText { anchors.centerIn: parent; text: "Something went wrong!"; size: 16 }
}
