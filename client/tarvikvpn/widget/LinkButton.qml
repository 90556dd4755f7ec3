// A link in a line of text.
import QtQuick

AppButton {
    id: root

    property alias size: label.size
    property alias weight: label.weight
    property alias color: label.color
    property bool underlined: false

    radius: 2
    surface.shade: "transparent"
    contentItem: AppText {
        id: label
        text: root.text
        color: Theme.blue
        font.underline: root.underlined || root.hovered
    }
}
