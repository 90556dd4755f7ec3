// Every country as a section that opens, and a floating title that names the one at the top.
import QtQuick
import "../../../widget"

LocationList {
    id: root

    // Of the section under the list's top edge. Reading contentHeight makes it follow opening sections too.
    readonly property string topCountry: contentHeight > 0 ? itemAt(0, contentY)?.row.name ?? "" : ""

    objectName: "countries"
    model: screen.countries
    delegate: CountryHeader { list: root }

    Rectangle {
        objectName: "floatingTitle"
        parent: root
        width: root.width
        height: 26
        visible: !root.atYBeginning
        color: Theme.chip

        AppText {
            objectName: "floatingTitleText"
            anchors { fill: parent; leftMargin: 24; rightMargin: 24 }
            text: root.topCountry
            size: 13
            color: Theme.secondary
            elide: Text.ElideRight
        }
    }
}
