// The invitation offer: enter a code, or go on without one.
import QtQuick
import QtQuick.Layouts
import "../../widget"

ScreenPage {
    id: root

    color: Theme.panel

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.blue }
            GradientStop { position: 0.362; color: Theme.panel }
        }
    }

    ColumnLayout {
        anchors { fill: parent; bottomMargin: 41 }
        spacing: 10

        IconButton {
            objectName: "back"
            Layout.margins: 10
            text: S.cancel
            glyph: Theme.backGlyph
            size: 32
            color: Theme.muted
            onClicked: root.screen.close()
        }

        Picture {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 180
            implicitHeight: 150
            path: "assets/images/invite_gift.svg"
        }

        AppText {
            id: title
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: S.invite_code
            size: 24
            weight: Font.Bold

            // The sweep of four colours, one place further along on each round.
            readonly property var colours: ["#00FFB7", "#8DA1FF", "#FF7CE5", "#F0C6FF"]
            property int round: 0
            color: colours[round % 4]

            Timer {
                interval: 500 * title.text.length / 4
                running: root.visible
                repeat: true
                onTriggered: title.round += 1
            }
            Behavior on color { ColorAnimation { duration: 400 } }
        }

        AppText {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: S.invite_code_detail
            size: 20
            weight: Font.Medium
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ScrollArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: offers.height

            Column {
                id: offers
                x: 20
                width: parent.width - 40
                spacing: 14

                Repeater {
                    model: 3

                    RowLayout {
                        width: offers.width
                        spacing: 10

                        Icon { Layout.alignment: Qt.AlignTop; name: "check"; size: 20; color: Theme.blue }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText { Layout.fillWidth: true; text: "Dollar cash incentive"; color: Theme.blue; weight: Font.DemiBold }
                            AppText {
                                Layout.fillWidth: true
                                text: "Draw a $500 cash bonus every month (minimum 1 login per day)"
                                size: 12
                                weight: Font.Medium
                                color: "black"
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }

        PrimaryButton {
            objectName: "enterCode"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            text: S.enter_code
            onActivated: root.screen.enterCode()
        }

        PrimaryButton {
            objectName: "noCode"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 5
            text: S.no_code
            fill: "white"
            textColor: Theme.blue
            onActivated: root.screen.noCode()
        }
    }
}
