// Choosing the server location: all of them by country, the favourites, and the most used.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    ColumnLayout {
        anchors { fill: parent; topMargin: 10 }
        spacing: 6

        TitleBar { inset: 24; glyph: "map-pin"; title: S.choose_location; onClosed: root.screen.close() }

        ButtonsTabBar {
            id: tabs
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            titles: [S.all, S.favorite, S.recent]
            onCurrentIndexChanged: pages.setCurrentIndex(currentIndex)
        }

        SwipeView {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            onCurrentIndexChanged: tabs.setCurrentIndex(currentIndex)

            // Pages out of view are disabled, or the Tab key would walk through them.
            ColumnLayout {
                enabled: SwipeView.isCurrentItem

                // The ad plug-in's banner, four times as wide as high, on this tab only.
                Rectangle {
                    id: banner
                    objectName: "banner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    visible: root.screen.showsBanner
                    implicitWidth: root.width - 56
                    implicitHeight: visible ? implicitWidth * 0.25 : 0
                    color: "white"

                    function place() { root.screen.placeBanner(banner) }
                    onVisibleChanged: place()
                    Component.onCompleted: place()
                }

                CountryList { Layout.fillWidth: true; Layout.fillHeight: true; screen: root.screen }
            }

            AreaList {
                objectName: "favorites"
                enabled: SwipeView.isCurrentItem
                screen: root.screen
                model: root.screen.favorites
                emptyPicture: "assets/images/no_favorite.svg"
            }

            AreaList {
                objectName: "recents"
                enabled: SwipeView.isCurrentItem
                screen: root.screen
                model: root.screen.recents
                emptyPicture: "assets/images/no_location.svg"
            }
        }
    }
}
