// What the ad plug-in has cached for the interstitial and splash placements, with buttons that ask it again
// and that start a show or a load, each followed by its load indicator.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    color: "white"

    component Values: AppText {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        size: 12
        color: Theme.ink
        wrapMode: Text.WrapAnywhere
    }

    ColumnLayout {
        anchors { fill: parent; topMargin: 8 }
        spacing: 8

        DebugBar { Layout.fillWidth: true; title: "Topon Ad"; onBack: root.screen.close() }

        ScrollArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.height + 24

            ColumnLayout {
                id: column
                width: parent.width
                spacing: 8

                Values { objectName: "interstitialCached"; text: root.screen.interstitial[0] }
                Values { objectName: "interstitialCacheInfo"; text: root.screen.interstitial[1] }
                RowLayout {
                    Layout.leftMargin: 16
                    spacing: 8
                    DebugButton { objectName: "queryInterstitial"; text: "获取插屏缓存状态"; onClicked: root.screen.queryInterstitial() }
                    DebugButton { objectName: "showInterstitial"; text: "获取插屏广告"; onClicked: root.screen.showInterstitial() }
                    Spinner { objectName: "interstitialLoading"; visible: root.screen.interstitialLoading; size: 20 }
                }
                Item { implicitHeight: 50 }

                Values { objectName: "splashCached"; text: root.screen.splash[0] }
                Values { objectName: "splashCacheInfo"; text: root.screen.splash[1] }
                RowLayout {
                    Layout.leftMargin: 16
                    spacing: 8
                    DebugButton { objectName: "querySplash"; text: "获取开屏缓存状态"; onClicked: root.screen.querySplash() }
                    DebugButton { objectName: "loadSplash"; text: "获取开屏广告"; onClicked: root.screen.loadSplash() }
                    Spinner { objectName: "splashLoading"; visible: root.screen.splashLoading; size: 20 }
                }
                Item { implicitHeight: 50 }
            }
        }
    }
}
