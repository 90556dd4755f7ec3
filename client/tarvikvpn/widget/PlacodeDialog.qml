// A sheet with a grab bar, a title and a Done button above the items declared inside.
import QtQuick
import QtQuick.Layouts

BottomSheet {
    id: root

    property alias title: heading.text
    default property alias content: column.data

    height: Math.min(implicitHeight, 764, parent.height)
    leftPadding: 16
    rightPadding: 16
    bottomPadding: 32
    color: Theme.grouped

    contentItem: ColumnLayout {
        id: column
        spacing: 10

        Headlines { Layout.alignment: Qt.AlignHCenter }

        RowLayout {
            Layout.topMargin: 5

            AppText { id: heading; Layout.fillWidth: true; size: 24; weight: Font.Medium; color: Theme.ink }

            AppButton {
                id: done
                objectName: "done"
                implicitHeight: 26
                horizontalPadding: 12
                radius: 13
                fill: Theme.paleBlue
                text: S.done
                contentItem: AppText { text: done.text; size: 12; weight: Font.DemiBold; color: Theme.blue }
                onClicked: root.dialog.dismiss()
            }
        }
    }
}
