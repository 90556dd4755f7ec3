// The centre of the home screen: the title, the status and sub-state lines, and the switch.
// "connection" is a ConnectionView of screens/home/connection_view.h.
import QtQuick
import QtQuick.Layouts
import "../../../widget"
import "../../../widget/animations"

ColumnLayout {
    id: root

    required property var connection
    property bool compact: false

    // The colours of each of the connection's looks.
    readonly property var look: ({
        off: { status: Theme.muted, from: Theme.track, to: Theme.track, glyph: Theme.blue, tint: "#B4BBCB" },
        connecting: { status: Theme.lightBlue, from: Theme.track, to: Theme.track, glyph: Theme.blue, tint: Theme.lightBlue },
        disconnecting: { status: Theme.red, from: Theme.track, to: Theme.track, glyph: Theme.blue, tint: "#B4BBCB" },
        on: { status: Theme.blue, from: Theme.blue, to: Theme.lightBlue, glyph: Theme.blue, tint: Theme.blue },
        split: { status: Theme.blue, from: Theme.green, to: "#9FE871", glyph: Theme.green, tint: Theme.green },
        stalled: { status: Theme.orange, from: "#F06A35", to: "#FFD964", glyph: Theme.red, tint: Theme.orange }
    })[connection.look]
    readonly property color tint: look.tint

    signal toggled(bool on)
    signal disabledTap
    signal titleTapped

    spacing: 0

    ConnectTitle {
        objectName: "title"
        Layout.alignment: Qt.AlignHCenter
        showsEmblem: !root.compact
        networkError: root.connection.networkError
        playing: root.connection.switchOpen
        hurried: root.connection.showBorder
        color: root.tint

        TapHandler { onTapped: root.titleTapped() }
    }

    AppText {
        objectName: "status"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 236
        Layout.preferredHeight: 28
        Layout.topMargin: 4
        text: root.connection.status
        size: 16
        weight: Font.Medium
        color: root.look.status
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: 52

        AppText {
            objectName: "subState"
            x: 20
            width: parent.width - 40
            topPadding: 3
            text: root.connection.subState
            size: 12
            color: root.connection.switchOpen ? Theme.orange : Theme.muted
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        AnimationVpnText { width: parent.width; running: root.connection.look === "connecting" }
    }

    Switcher {
        objectName: "switch"
        Layout.alignment: Qt.AlignHCenter
        text: root.connection.status
        isOn: root.connection.switchOpen
        usable: root.connection.usable
        instant: root.connection.instant
        bordered: root.connection.showBorder
        borderAccent: root.connection.look === "disconnecting" ? Theme.red : Theme.blue
        activeStartColor: root.look.from
        activeEndColor: root.look.to
        activeGlyph: root.connection.look === "stalled" ? "triangle-alert" : "power"
        activeGlyphColor: root.look.glyph
        onToggleRequested: on => root.toggled(on)
        onDisabledTap: root.disabledTap()
    }
}
