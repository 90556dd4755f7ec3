// The latency and the load of a location or a country.
import QtQuick
import QtQuick.Layouts
import "../../widget"

RowLayout {
    id: root

    required property var location

    spacing: 10

    AppText {
        objectName: "latency"
        text: root.location.latency
        size: 12
        color: ({ good: Theme.green, fair: "#FF8F1F", poor: "#FF3141" })[root.location.latencyGrade]
    }

    AppText { visible: text !== ""; text: root.location.debugLoad; size: 12; color: "black" }
    Picture { implicitWidth: 16; implicitHeight: 16; visible: path !== ""; path: root.location.loadIcon }
}
