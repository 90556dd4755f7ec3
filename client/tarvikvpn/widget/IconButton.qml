// A round button that shows a glyph. Its text is only its accessible name.
import QtQuick

AppButton {
    id: root

    property alias glyph: icon.name
    property alias glyphCode: icon.codePoint
    property alias size: icon.size
    property alias color: icon.color
    property alias filled: icon.filled

    implicitWidth: 40
    implicitHeight: 40
    radius: height / 2
    surface.ringOffset: 0
    contentItem: Item {
        Icon { id: icon; anchors.centerIn: parent; size: 22 }
    }
}
