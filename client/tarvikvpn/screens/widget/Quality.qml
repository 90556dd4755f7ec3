// The latency and the load of a location or a country.
import QtQuick
import QtQuick.Layouts
import "../../widget"

RowLayout {
    id: root

    required property var location

    spacing: 0

    AppText {
        objectName: "latency"
        text: root.location.latency
        size: 12
        color: ({ good: Theme.green, fair: "#FF8F1F", poor: "#FF3141" })[root.location.latencyGrade]
    }

    // The load word and icon sit together, 14 after the latency.
    AppText {
        id: debugLoad
        Layout.leftMargin: 14
        visible: text !== ""
        text: root.location.debugLoad
        size: 12
        color: "black"
    }
    Picture {
        Layout.leftMargin: debugLoad.visible ? 0 : 14
        implicitWidth: 16
        implicitHeight: 16
        visible: path !== ""
        path: root.location.loadIcon
    }
}
