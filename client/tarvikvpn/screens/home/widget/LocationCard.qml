// The card at the bottom of the home screen: the selected location and, while connected, the rates.
import QtQuick
import QtQuick.Layouts
import "../../../widget"
import "../../widget"

AppButton {
    id: root

    required property var location
    required property var connection

    signal favoriteToggled

    component Rate: Row {
        property alias glyph: icon.name
        property alias color: number.color
        required property var rate

        spacing: 2

        // A number and its unit read from left to right in Persian too.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Icon { id: icon; anchors.verticalCenter: parent.verticalCenter; size: 12; color: Theme.secondary }

        AppText {
            id: number
            objectName: parent.objectName + "Number"
            text: parent.rate.number
            size: 12
            weight: Font.DemiBold
        }

        AppText { text: parent.rate.unit; size: 12; color: Theme.secondary }
    }

    objectName: "locationCard"
    implicitHeight: 97
    topPadding: 14
    bottomPadding: 13
    leftPadding: mirrored ? 10 : 24
    rightPadding: mirrored ? 24 : 10
    radius: 0
    fill: "#FCFCFE"
    surface.ringOffset: -2
    text: `${S.choose_location}: ${location.name}`

    Shadow { z: -2; offset: 0; strength: 0.07 }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.preferredHeight: 20
            Layout.rightMargin: 10
            spacing: 6

            Icon { name: "map-pin"; size: 14; color: Theme.secondary }
            AppText { Layout.fillWidth: true; text: S.choose_location; size: 13; color: Theme.secondary }

            Row {
                objectName: "rates"
                visible: root.connection.connected
                spacing: 12

                Rate { objectName: "upload"; glyph: "arrow-up"; color: Theme.upload; rate: root.connection.upload }

                Rate {
                    objectName: "download"
                    glyph: "arrow-down"
                    color: Theme.download
                    rate: root.connection.download
                }
            }
        }

        LocationSummary {
            Layout.preferredHeight: 44
            location: root.location
            nameGap: 12
            nameColor: Theme.ink
            onFavoriteToggled: root.favoriteToggled()
        }
    }
}
