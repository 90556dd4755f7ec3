// A row of rounded tab buttons that scrolls to keep the selected one in the middle.
import QtQuick
import QtQuick.Controls

TabBar {
    id: root

    property list<string> titles

    implicitHeight: 40
    spacing: 4
    background: null
    contentItem: ListView {
        model: root.contentModel
        currentIndex: root.currentIndex
        spacing: root.spacing
        orientation: ListView.Horizontal
        interactive: contentWidth > width
        highlightMoveDuration: 250
        highlightRangeMode: interactive ? ListView.ApplyRange : ListView.NoHighlightRange
        preferredHighlightBegin: (width - (currentItem?.width ?? 0)) / 2
        preferredHighlightEnd: width - preferredHighlightBegin
    }

    // A count as the model: the buttons, and so the selection, outlive a change of language.
    Repeater {
        model: root.titles.length

        TabButton {
            id: button

            required property int index

            objectName: "tab" + index
            text: root.titles[index]
            width: Math.max(40, implicitContentWidth + 32)
            implicitHeight: 40
            padding: 0
            topInset: 4
            bottomInset: 4
            hoverEnabled: true

            background: ControlSurface {
                control: button
                radius: 16
                ringOffset: 0
                color: button.checked ? Theme.paleLilac : Theme.chip

                Behavior on color { ColorAnimation { duration: 250 } }
            }

            contentItem: AppText {
                text: button.text
                horizontalAlignment: Text.AlignHCenter
                weight: button.checked ? Font.DemiBold : Font.Normal
                color: button.checked ? Theme.deepBlue : "#E6000000"

                Behavior on color { ColorAnimation { duration: 250 } }
            }

            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
