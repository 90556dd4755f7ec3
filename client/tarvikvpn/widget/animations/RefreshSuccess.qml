// A tick that pops up once.
import QtQuick
import ".."

Icon {
    id: root

    name: "circle-check"
    color: Theme.green

    NumberAnimation on scale { running: root.visible; from: 0.4; to: 1; duration: 300; easing.type: Easing.OutBack }
}
