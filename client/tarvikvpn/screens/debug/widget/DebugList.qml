// The list of a debug view, over an item model of rows with a "text", on a visible scroll track. Its rows are
// wrapping texts unless the view gives a delegate of its own.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../../widget"

ListView {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    clip: true
    ScrollBar.vertical: AppScrollBar { track: true }

    delegate: AppText {
        required property var row
        required property int index
        objectName: "row" + index
        x: 16
        width: root.width - 32
        topPadding: 6
        bottomPadding: 6
        text: row.text
        size: 12
        color: Theme.ink
        wrapMode: Text.WrapAnywhere
        horizontalAlignment: Text.AlignLeft
        LayoutMirroring.enabled: false
    }
}
