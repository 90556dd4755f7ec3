// The app's icon, breathing.
import QtQuick
import ".."

Item {
    implicitWidth: 60
    implicitHeight: 90

    Ripples { anchors.centerIn: parent; width: 130; core: 64; color: Theme.blue; period: 2400 }
    Picture { anchors.fill: parent; path: "assets/images/app_icon.svg" }
}
