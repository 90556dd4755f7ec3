// One country: its header row and, while it is open, a row for each of its groups.
import QtQuick
import QtQuick.Layouts
import "../../../widget"
import "../../widget"

Column {
    id: root

    required property var row
    required property LocationList list
    property real openness: row.expand ? 1 : 0

    width: list.width

    Behavior on openness { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    AppButton {
        id: header
        objectName: "country_" + root.row.name
        width: root.width
        height: 62
        leftPadding: mirrored ? 48 : 8
        rightPadding: mirrored ? 8 : 48
        radius: 0
        surface.ringOffset: -2
        text: root.row.name
        onClicked: root.list.screen.toggleCountry(root.row.id)
        onVisualFocusChanged: if (visualFocus) root.list.reveal(header)

        contentItem: RowLayout {
            spacing: 0

            Icon {
                name: Theme.forwardGlyph
                size: 24
                color: "#8A000000"
                rotation: root.openness * (S.isRTL ? -90 : 90)
            }

            // The flag in a box 35 wide, after the icon's own margin of 8.
            Item {
                Layout.leftMargin: 8
                implicitWidth: 35
                implicitHeight: flag.height

                CountryFlag { id: flag; anchors.centerIn: parent; path: root.row.flag }
            }

            AppText {
                Layout.fillWidth: true
                Layout.leftMargin: 5
                Layout.rightMargin: 14
                text: root.row.name
                size: 16
                color: root.row.selected ? Theme.blue : Theme.body
                elide: Text.ElideRight
            }

            Quality { location: root.row }
        }
    }

    Column {
        width: root.width
        height: root.openness * root.row.groups.length * 62
        visible: root.openness > 0
        clip: root.openness < 1

        // A count as the model, so that fresh statistics update the rows instead of making new ones.
        Repeater {
            model: root.openness > 0 ? root.row.groups.length : 0

            GroupRow {
                required property int index

                list: root.list
                row: root.row.groups[index] ?? root.row.groups[0]
                inset: 50
                flagSize: 20
                wrapsSubtitle: true
            }
        }
    }

    Divider { x: 28; width: root.width - 56 }
}
