// A stack of cards whose front one can be swiped to either side, and which can turn by themselves. Each card
// is made by `card`, whose item has an `index` property. The front stays within the cards when their number
// shrinks; automatic turning runs whenever it is asked for, with two cards or more and a period of at least
// one second.
import QtQuick

Item {
    id: root

    property int count: 0
    property Component card
    property bool autoPlay: false
    property int speed: 0  // Seconds between two turns.
    property int front: 0
    // The horizontal drag of the front card.
    property real offset: 0
    readonly property int visibleCards: count <= 2 ? count : 3

    function turn(direction) {
        if (count < 2 || fly.running) return
        fly.to = direction * (width + 60)
        fly.start()
    }

    onCountChanged: front = count > 0 ? front % count : 0

    Timer {
        id: turning
        objectName: "turning"
        interval: Math.max(1, root.speed) * 1000
        running: root.autoPlay && root.speed >= 1 && root.count >= 2 && root.visible && !dragger.active
        repeat: true
        onTriggered: root.turn(1)
    }

    Repeater {
        model: root.visibleCards

        Loader {
            id: slot
            required property int index
            readonly property int cardIndex: (root.front + index) % Math.max(1, root.count)

            width: root.width
            height: root.height - 60
            z: -index
            x: index === 0 ? root.offset : 0
            y: index * 30
            scale: Math.pow(0.9, index)
            transformOrigin: Item.Bottom
            rotation: index === 0 ? 30 * root.offset / Math.max(1, root.width) : 0
            sourceComponent: root.card
            onLoaded: item.index = Qt.binding(() => slot.cardIndex)
        }
    }

    DragHandler {
        id: dragger
        objectName: "swipe"
        enabled: root.count >= 2 && !fly.running
        yAxis.enabled: false
        target: null
        onTranslationChanged: if (active) root.offset = translation.x
        onActiveChanged: {
            if (active) return
            if (Math.abs(root.offset) > 50) root.turn(root.offset > 0 ? 1 : -1)
            else back.start()
        }
    }

    NumberAnimation { id: back; target: root; property: "offset"; to: 0; duration: 200 }

    NumberAnimation {
        id: fly
        target: root
        property: "offset"
        duration: 200
        onFinished: {
            root.offset = 0
            root.front = (root.front + 1) % Math.max(1, root.count)
        }
    }
}
