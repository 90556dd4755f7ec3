// A row of a debug list that opens something: its text and a forward arrow.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

AppButton {
    id: root

    property alias color: label.color
    property alias glyph: lead.name

    implicitHeight: 44
    radius: 0
    leftPadding: 16
    rightPadding: 12

    contentItem: RowLayout {
        spacing: 8
        Icon { id: lead; visible: name !== ""; size: 20; color: Theme.blue }
        AppText { id: label; Layout.fillWidth: true; text: root.text; color: Theme.ink; elide: Text.ElideRight }
        Icon { name: Theme.forwardGlyph; size: 18; color: Theme.muted }
    }
}
