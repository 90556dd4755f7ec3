// The app bar of a debug view: a back arrow, the title, and the actions declared inside.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

RowLayout {
    id: root

    property alias title: label.text
    property alias titleSize: label.size
    default property alias actions: tools.data

    signal back

    spacing: 4

    IconButton { objectName: "back"; Layout.leftMargin: 6; text: "back"; glyph: Theme.backGlyph; onClicked: root.back() }

    AppText {
        id: label
        Layout.fillWidth: true
        size: 18
        weight: Font.Medium
        color: Theme.ink
        elide: Text.ElideRight
    }

    Row { id: tools; Layout.rightMargin: 8; spacing: 4 }
}
