// Lies over the home screen while an interstitial ad comes up: what is behind it blurred and darkened, and
// the loading animation in the middle. It takes all input meanwhile.
import QtQuick
import "animations"

Item {
    id: root

    // What it blurs; the cover must not lie inside it.
    required property Item source

    // Drawing the content at a sixth of its size and stretching it back smooths it like a blur.
    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: root.source
        sourceRect: Qt.rect(root.x, root.y, root.width, root.height)
        textureSize: Qt.size(Math.max(1, root.width / 6), Math.max(1, root.height / 6))
        smooth: true
        live: true
    }

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }

    InterLoading {
        objectName: "interLoading"
        anchors.centerIn: parent
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
}
