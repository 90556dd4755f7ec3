// One server group in a list. Pressing it chooses the group. It is both the CountryRow of a country and the
// FavoriteRow of the favourites and recents.
import QtQuick
import "../../../widget"
import "../../widget"

AppButton {
    id: root

    required property var row
    required property LocationList list
    property int inset: 34
    property alias flagSize: summary.flagSize
    property alias wrapsSubtitle: summary.wrapsSubtitle

    objectName: "group_" + row.id
    width: list.width
    height: 62
    leftPadding: mirrored ? 10 : inset
    rightPadding: mirrored ? inset : 10
    radius: 0
    surface.ringOffset: -2
    text: row.name
    onClicked: list.screen.choose(row.id)
    onVisualFocusChanged: if (visualFocus) list.reveal(root)

    contentItem: LocationSummary {
        id: summary
        location: root.row
        nameColor: root.row.selected ? Theme.blue : Theme.body
        onFavoriteToggled: root.list.screen.toggleFavorite(root.row.id)
    }
}
