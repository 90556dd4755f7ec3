// A stack of cards whose front one can be swiped to either side, and which can turn by themselves. Each card
// is made by `card`, whose item has an `index` property, and takes the whole stack's size; the cards behind
// lie lower and smaller, and may reach beyond the stack. The front stays within the cards when their number
// shrinks.
import QtQuick
import TarvikVPN

Item {
    id: root

    property int count: 0
    property Component card
    property bool autoTurn: false
    property int autoTurnInterval: 0  // Milliseconds.
    property int visibleCards: count
    property alias disabled: swiper.disabled
    property alias animationDuration: swiper.animationDuration
    property alias maxTiltAngle: swiper.maxTiltAngle
    property alias swipeThreshold: swiper.swipeThreshold
    property alias backCardScale: swiper.backCardScale
    property alias stackOffset: swiper.stackOffset
    readonly property int front: swiper.currentIndex

    CardSwiperState {
        id: swiper
        cardCount: root.count
        visibleCardCount: root.visibleCards
        autoTurn: root.autoTurn
        autoTurnInterval: root.autoTurnInterval
    }

    Repeater {
        model: root.visibleCards

        Loader {
            id: slot
            required property int index
            readonly property bool isFront: index === 0
            readonly property int cardIndex: swiper.shownIndices[index] ?? 0

            width: root.width
            height: root.height
            z: -index
            x: isFront ? swiper.dragX : swiper.stackOffset.x * index - swiper.difference.x
            y: isFront ? swiper.dragY : swiper.stackOffset.y * index - swiper.difference.y
            scale: isFront ? 1 : swiper.scale - (1 - swiper.backCardScale) * (index - 1)
            rotation: isFront ? swiper.angle : 0
            opacity: isFront ? swiper.opacity : 1
            sourceComponent: root.card
            onLoaded: item.index = Qt.binding(() => slot.cardIndex)
        }
    }

    DragHandler {
        id: dragger
        objectName: "swipe"
        enabled: root.count > 0
        target: null

        // Where the pointer was at the last update: the stack takes each movement since.
        property point last

        onActiveChanged: {
            if (active) {
                last = centroid.scenePosition
                swiper.dragStarted(centroid.pressPosition.y, root.height)
            } else {
                swiper.dragEnded(Qt.size(root.Window.width, root.Window.height))
            }
        }
        onCentroidChanged: {
            if (!active) return
            const at = centroid.scenePosition
            swiper.dragUpdated(at.x - last.x, at.y - last.y)
            last = at
        }
    }

    TapHandler {
        objectName: "hold"
        enabled: root.count > 0
        onLongPressed: swiper.longPressStarted()
        onPressedChanged: if (!pressed) swiper.pressEnded()
    }
}
