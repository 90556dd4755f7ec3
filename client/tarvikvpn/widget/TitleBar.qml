// The first line of a page that slides in: a glyph, a title and a close button. It is the menu's MenuNavbar,
// and the header of the location and error pages.
import QtQuick
import QtQuick.Layouts

RowLayout {
    id: root

    property alias glyph: icon.name
    property alias title: label.text
    property int inset: 14

    signal closed

    spacing: 8

    Icon { id: icon; Layout.leftMargin: root.inset; size: 20; color: Theme.ink }

    AppText {
        id: label
        Layout.fillWidth: true
        size: 20
        weight: Font.Medium
        color: Theme.ink
        elide: Text.ElideRight
    }

    IconButton { objectName: "close"; Layout.rightMargin: 10; text: S.done; glyph: "x"; onClicked: root.closed() }
}
