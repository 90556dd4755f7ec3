// The main page: the connect switch and the selected location.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    Keys.onPressed: event => {
        if (event.matches(StandardKey.Refresh))
            screen.refresh()
    }

    // Opaque, so that the cover blurs a whole picture.
    Rectangle {
        id: content
        anchors.fill: parent
        color: root.color

        Picture {
            anchors { bottom: card.top; horizontalCenter: parent.horizontalCenter }
            width: 480
            height: 170
            visible: !ads.occupied && root.height >= 700
            path: "assets/images/horizon.svg"
            color: control.tint
        }

        TopTool {
            id: topTool
            width: parent.width
            showsInvite: root.screen.showsInvite
            onMenuRequested: root.screen.openMenu()
            onInviteRequested: root.screen.openInvite()
        }

        RefreshArea {
            id: area
            anchors { top: topTool.bottom; bottom: card.top; left: parent.left; right: parent.right }
            contentHeight: Math.max(height, column.y + column.height + 24)
            phase: root.screen.refreshPhase
            onRefreshRequested: root.screen.refresh()

            Column {
                id: column
                y: ads.occupied ? 44 : Math.max(44, Math.round((area.height - height) * 0.2))
                width: area.width
                spacing: 32

                ConnectionControl {
                    id: control
                    width: parent.width
                    connection: root.screen.connection
                    compact: ads.occupied
                    onToggled: on => root.screen.toggle(on)
                    onDisabledTap: root.screen.connectSelected()
                    onTitleTapped: root.screen.tapTitle()
                }

                Column {
                    id: ads

                    readonly property bool occupied: height > 0

                    width: parent.width

                    // The network's native ad lays itself out from a box of no size, above a 10-pixel gap.
                    Item {
                        id: nativeAd
                        objectName: "nativeAd"
                        visible: root.screen.showsNativeAd
                        width: parent.width
                        height: visible ? 10 : 0

                        Item {
                            id: nativeBox
                            objectName: "nativeBox"
                            anchors.horizontalCenter: parent.horizontalCenter

                            function place() { root.screen.placeNativeAd(nativeBox) }
                            Component.onCompleted: place()
                            Connections {
                                target: nativeAd
                                function onVisibleChanged() { nativeBox.place() }
                            }
                        }
                    }

                    CardSwiper {
                        objectName: "cards"
                        anchors.horizontalCenter: parent.horizontalCenter
                        // The stack keeps its proportions and shrinks to end above the location card, so
                        // that it shows whole without scrolling (the area ends 24 below its content, where
                        // the cards behind reach); it never gets smaller than its half.
                        readonly property real room: area.height - column.y - control.height - column.spacing - 24

                        visible: root.screen.showsCards
                        width: Math.round(height * 260 / 366)
                        height: visible ? Math.round(Math.max(183, Math.min(366, room))) : 0
                        count: root.screen.cards.length
                        visibleCards: count <= 2 ? count : 3
                        disabled: count < 2
                        autoTurn: root.screen.cardsAutoTurn
                        autoTurnInterval: root.screen.cardsSpeed * 1000
                        animationDuration: 200
                        maxTiltAngle: 30
                        swipeThreshold: 50
                        backCardScale: 0.9
                        stackOffset: Qt.point(0, 30)

                        card: AppButton {
                            id: adCard
                            property int index: 0
                            readonly property var ad: root.screen.cards[index] ?? ({})

                            objectName: "card_" + (ad.adId ?? "")
                            text: ad.adId ?? ""
                            radius: 10
                            fill: "white"
                            onClicked: root.screen.openCard(index)

                            // Beneath the card's own face.
                            Shadow { z: -2; radius: 10; blur: 3; offset: 2; strength: 0.3 }

                            contentItem: NetImage {
                                objectName: "picture"
                                url: adCard.ad.imageUrl ?? ""
                                radius: 10
                                onLoaded: root.screen.reportCard(adCard.index, "ad_req_success")
                                onFailed: reason => root.screen.reportCard(adCard.index, "ad_error", reason)
                            }
                            bottomPadding: 20
                        }
                    }
                }
            }
        }

        LocationCard {
            id: card
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
            location: root.screen.location
            connection: root.screen.connection
            onClicked: root.screen.chooseLocation()
            onFavoriteToggled: root.screen.toggleFavorite()
        }
    }

    InterLoadingCover {
        objectName: "interLoadingCover"
        anchors.fill: parent
        visible: root.screen.loadingAdCover
        source: content
    }
}
