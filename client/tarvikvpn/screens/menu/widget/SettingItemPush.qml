// One row of the menu. Items declared inside stand after its title.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

AppButton {
    id: root

    property alias glyph: icon.name
    property alias color: title.color
    property alias weight: title.weight
    property alias detail: detail.text
    property alias arrow: arrow.visible
    // A row without an action does not react, though what it holds may.
    property bool pressable: true
    default property alias trailing: extras.data

    width: parent.width
    height: 48
    horizontalPadding: 14
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    surface { ringOffset: 0; shade: pressable ? "black" : "transparent" }
    cursor: pressable ? Qt.PointingHandCursor : Qt.ArrowCursor

    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText

    data: Divider {
        anchors { left: parent.left; right: parent.right; leftMargin: 46; rightMargin: 14 }
        visible: root.y > 0
    }

    contentItem: RowLayout {
        spacing: 4

        Icon { id: icon; Layout.leftMargin: 2; Layout.rightMargin: 6; size: 20; color: title.color }
        AppText { id: title; Layout.fillWidth: true; text: root.text; elide: Text.ElideRight }
        AppText { id: detail; visible: text !== ""; size: 12; color: Theme.secondary }
        Row { id: extras; spacing: 4 }
        Icon { id: arrow; visible: false; name: Theme.forwardGlyph; size: 18; color: Theme.muted }
    }
}
