// Text in the app's typeface. It is never read as markup, since much of it comes from the service.
import QtQuick

Text {
    property int size: 14
    property int weight: Font.Normal

    color: Theme.body
    font.family: Theme.fontFamily
    font.pixelSize: Theme.pixelSize(size)
    font.weight: weight
    textFormat: Text.PlainText
    // Stated, so that it follows the layout's direction and not that of its own first letter.
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
