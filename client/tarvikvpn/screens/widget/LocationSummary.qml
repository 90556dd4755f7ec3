// The line that describes a location on the home card and in the lists: flag, name, latency, load and star.
// "location" is a row of screens/widget/location_row.h.
import QtQuick
import QtQuick.Layouts
import "../../widget"

RowLayout {
    id: root

    required property var location
    property alias flagSize: flag.size
    property alias nameColor: name.color
    // From the flag to the name: 5 in the lists, wider on the home card.
    property int nameGap: 5
    // Inside a country's section the subtitle may take more lines; elsewhere it keeps to one.
    property bool wrapsSubtitle: false

    signal favoriteToggled

    spacing: 0

    CountryFlag { id: flag; path: root.location.flag; tagged: root.location.tagged }

    ColumnLayout {
        Layout.fillHeight: false
        Layout.leftMargin: root.nameGap
        Layout.rightMargin: 14
        spacing: S.isRTL ? -3 : 2

        AppText {
            id: name
            objectName: "name"
            Layout.fillWidth: true
            text: root.location.name
            size: 16
            elide: Text.ElideRight
        }

        AppText {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.location.subTitle
            size: 10
            color: Theme.muted
            wrapMode: root.wrapsSubtitle ? Text.Wrap : Text.NoWrap
            elide: root.wrapsSubtitle ? Text.ElideNone : Text.ElideRight
        }
    }

    Quality { location: root.location }

    IconButton {
        objectName: "favorite"
        Layout.leftMargin: 6
        enabled: root.location.id !== ""
        text: S.favorite
        glyph: "star"
        filled: true
        size: 20
        color: root.location.favorite ? Theme.gold : "#DCDFE6"
        onClicked: root.favoriteToggled()

        Accessible.checkable: true
        Accessible.checked: root.location.favorite
    }
}
