// The app's emblem and name above the connect switch. It ripples while it plays.
import QtQuick
import ".."

Column {
    id: root

    property bool playing: false
    property bool hurried: false
    property bool showsEmblem: true
    property bool networkError: false
    property color color: Theme.blue

    width: 236

    Item {
        width: parent.width
        height: 164
        visible: root.showsEmblem

        Ripples {
            anchors.centerIn: parent
            width: 190
            core: 88
            color: root.color
            playing: root.playing
            period: root.hurried ? 1800 : 4200
        }

        Picture {
            anchors.centerIn: parent
            width: 72
            height: 81
            path: "assets/images/emblem.svg"
            color: root.color
        }
    }

    NetworkError { visible: root.networkError }

    Item {
        width: parent.width
        height: 40
        visible: !root.networkError

        Picture {
            anchors.centerIn: parent
            width: 176
            height: 24
            path: "assets/images/app_title.svg"
            color: Theme.ink
        }
    }
}
