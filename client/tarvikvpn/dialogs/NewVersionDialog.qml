// Release notes and the ways to get the new version. A forced upgrade has no close button.
import QtQuick
import QtQuick.Layouts
import "../widget"
import "widget"

DialogFrame {
    id: root

    required property string info
    required property bool closable
    required property string storeUrl
    required property string websiteUrl
    required property list<string> directUrls

    component Link: CustomFlatButton {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 240
        implicitHeight: 42
        fill: Theme.panel
        textColor: Theme.blue
    }

    padding: 0
    background: null

    contentItem: ColumnLayout {
        spacing: 0

        // As wide as the dialog, in the picture's own proportions.
        Picture {
            Layout.fillWidth: true
            implicitHeight: Math.round(width * 140 / 300)
            path: "assets/images/upgrade_top.svg"
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: panel.implicitHeight + 20
            radius: 12

            // Squares the upper corners, which join the picture.
            Rectangle { y: -1; width: parent.width; height: 13 }

            ColumnLayout {
                id: panel
                anchors { fill: parent; bottomMargin: 20 }
                spacing: 0

                ScrollingText {
                    label {
                        text: root.info
                        size: 12
                        weight: Font.Medium
                        color: Theme.body
                        leftPadding: 15
                        rightPadding: 15
                        topPadding: 24
                        bottomPadding: 24
                    }
                }

                Link { objectName: "store"; text: S.upgrade_store; onClicked: root.dialog.open(root.storeUrl) }

                Link {
                    objectName: "website"
                    Layout.topMargin: 10
                    visible: root.websiteUrl !== ""
                    text: S.upgrade_web
                    onClicked: root.dialog.open(root.websiteUrl)
                }

                Repeater {
                    model: root.directUrls.length

                    Link {
                        required property int index

                        objectName: "download" + (index + 1)
                        Layout.topMargin: 10
                        text: S.fill(S.download_url, index + 1)
                        onClicked: root.dialog.open(root.directUrls[index])
                    }
                }
            }
        }

        IconButton {
            objectName: "close"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            visible: root.closable
            text: S.cancel
            glyph: "circle-x"
            size: 35
            color: "white"
            surface.shade: "white"
            onClicked: root.dialog.dismiss()
        }
    }
}
