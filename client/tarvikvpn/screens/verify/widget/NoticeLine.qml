// A line of help over a form. While it warns, it carries the info glyph and wraps.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

RowLayout {
    id: root

    property bool warns: false
    property alias message: label.text

    spacing: 5

    Icon {
        Layout.alignment: Qt.AlignTop
        visible: root.warns
        codePoint: 59126
        size: 20
        color: Theme.body
    }

    AppText {
        id: label
        objectName: root.objectName + "Text"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        size: 12
        color: Theme.secondary
        wrapMode: Text.Wrap
        horizontalAlignment: root.warns ? Text.AlignLeft : Text.AlignHCenter
    }
}
