// The language chooser. A choice takes effect at once and leaves the sheet open.
import QtQuick
import QtQuick.Layouts
import "../widget"

PlacodeDialog {
    id: root

    title: S.language

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.height + 16
        radius: 12

        Column {
            id: rows
            y: 8
            width: parent.width

            Repeater {
                model: root.dialog.languages.length

                AppButton {
                    id: row

                    required property int index
                    readonly property var language: root.dialog.languages[index]

                    objectName: "language_" + language.code
                    width: rows.width
                    height: 60
                    horizontalPadding: 24
                    radius: 0
                    surface.ringOffset: 0
                    text: language.title
                    onClicked: root.dialog.choose(index)

                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: language.current

                    Divider { x: 20; width: parent.width - 40; visible: row.index > 0 }

                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillHeight: false
                            spacing: 2

                            AppText { Layout.fillWidth: true; text: row.text; size: 14; weight: Font.Medium }

                            AppText {
                                Layout.fillWidth: true
                                text: row.language.name
                                size: 12
                                color: Theme.secondary
                            }
                        }

                        Rectangle {
                            implicitWidth: 20
                            implicitHeight: 20
                            radius: 5
                            color: row.language.current ? Theme.blue : "white"
                            border { width: row.language.current ? 0 : 2; color: Theme.line }

                            Icon {
                                anchors.centerIn: parent
                                visible: row.language.current
                                name: "check"
                                size: 16
                                color: "white"
                            }
                        }
                    }
                }
            }
        }
    }
}
