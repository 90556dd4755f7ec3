// A JSON value as a tree, over a JsonTreeModel: an object or an array folds and opens with a tap, Enter or
// Space. It is as high as its rows, and scrolls with what holds it.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

Column {
    id: root

    required property var tree
    property int size: 12

    // JSON reads left to right in either language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.tree

        AppButton {
            id: line
            required property var row
            required property int index

            objectName: "json" + index
            width: root.width
            enabled: row.folds
            radius: 4
            leftPadding: 2 + 16 * row.depth
            rightPadding: 2
            topPadding: 3
            bottomPadding: 3
            text: (row.key !== "" ? row.key + ": " : "") + row.text
            onClicked: root.tree.toggle(index)

            Accessible.role: row.folds ? Accessible.Button : Accessible.StaticText
            Accessible.description: row.folds ? (row.open ? "open" : "closed") : ""

            contentItem: RowLayout {
                spacing: 2

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "chevron-right"
                    size: 14
                    color: Theme.muted
                    visible: line.row.folds
                    rotation: line.row.open ? 90 : 0
                }
                Item { visible: !line.row.folds; implicitWidth: 14 }
                AppText {
                    Layout.fillWidth: true
                    text: line.text
                    size: root.size
                    color: Theme.ink
                    font.family: "monospace"
                    wrapMode: Text.WrapAnywhere
                }
            }
        }
    }
}
