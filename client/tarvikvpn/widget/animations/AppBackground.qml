// The backdrop of the account screens: the app's emblem and name above a globe.
import QtQuick
import ".."

Rectangle {
    id: root

    clip: true
    gradient: Gradient {
        GradientStop { position: 0; color: "#1F46C8" }
        GradientStop { position: 0.55; color: Theme.blue }
        GradientStop { position: 1; color: "#47B4F2" }
    }

    Picture {
        anchors { bottom: parent.bottom; bottomMargin: -6; horizontalCenter: parent.horizontalCenter }
        width: 480
        height: 170
        visible: root.height > 340
        path: "assets/images/horizon.svg"
        color: "white"
    }

    Item {
        x: root.width / 2
        y: root.height * (root.height > 340 ? 0.34 : 0.36)
        visible: root.height > 190

        Ripples { anchors.centerIn: parent; implicitWidth: 280; color: "white"; period: 7000 }
        Picture { anchors.centerIn: parent; width: 72; height: 81; path: "assets/images/emblem_light.svg" }

        Picture {
            x: -width / 2
            y: 62
            width: 176
            height: 24
            path: "assets/images/app_title.svg"
            color: "white"
        }
    }
}
