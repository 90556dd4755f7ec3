// Every country as a section that opens, and a floating title that names the one at the top.
import QtQuick
import "../../../widget"

LocationList {
    id: root

    objectName: "countries"
    model: screen.countries
    delegate: CountryHeader { list: root }
    // From the top of the first header, wherever the list has put its origin.
    onContentYChanged: screen.scrolled(contentY - originY)

    Rectangle {
        objectName: "floatingTitle"
        parent: root
        width: root.width
        height: 26
        visible: root.screen.showsFloatingTitle
        color: Theme.chip

        AppText {
            objectName: "floatingTitleText"
            anchors { fill: parent; leftMargin: 24; rightMargin: 24 }
            text: root.screen.floatingTitle
            size: 13
            color: Theme.muted
            elide: Text.ElideRight
        }
    }
}
