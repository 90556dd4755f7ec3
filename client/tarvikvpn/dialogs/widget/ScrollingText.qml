// The body of a dialog: as high as its text, and scrolling when the dialog cannot grow that far.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScrollArea {
    id: root

    readonly property alias label: label

    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitHeight: contentHeight
    contentHeight: label.implicitHeight
    activeFocusOnTab: contentHeight > height

    AppText {
        id: label
        objectName: "content"
        width: root.width
        color: Theme.dialogText
        wrapMode: Text.Wrap
        lineHeight: S.isRTL ? 1 : 1.25
    }
}
