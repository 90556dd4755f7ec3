// Shows what the navigator holds: its screens as a stack, and its dialogs as popups.
import QtQuick
import QtQuick.Controls
import "../widget"

StackView {
    id: root

    required property var navigator
    // How the screen that is coming or going moves: "slide", "fade" or "none".
    property string motion: "fade"

    component Eased: NumberAnimation {
        duration: Theme.pageDuration
        easing { type: Easing.BezierSpline; bezierCurve: Theme.ease }
    }

    // The screen beneath stays put. This also mends one whose own transition was cut short.
    readonly property Transition stay: Transition {
        Eased { property: "y"; from: 0; to: 0 }
        Eased { property: "opacity"; from: 1; to: 1 }
    }

    readonly property Transition enter: Transition {
        Eased { property: "y"; from: root.motion === "slide" ? root.height : 0; to: 0 }
        Eased { property: "opacity"; from: root.motion === "slide" ? 1 : 0; to: 1 }
    }

    function operationFor(screen) {
        motion = screen.motion
        return motion === "none" || empty ? StackView.Immediate : StackView.Transition
    }

    objectName: "routeHost"
    focus: true
    pushEnter: enter
    pushExit: stay
    replaceEnter: enter
    replaceExit: stay
    popEnter: stay
    popExit: Transition {
        Eased { property: "y"; to: root.motion === "slide" ? root.height : 0 }
        Eased { property: "opacity"; to: root.motion === "slide" ? 1 : 0 }
    }

    Connections {
        target: root.navigator

        function onPushed(screen) {
            root.push(screen.source, { screen }, root.operationFor(screen))
        }

        function onReplaced(screen) {
            root.replace(null, screen.source, { screen }, root.operationFor(screen))
        }

        function onPopped(screen) {
            root.pop(root.operationFor(screen))
        }

        function onDialogShown(dialog) {
            const component = Qt.createComponent(dialog.source)
            if (component.status !== Component.Ready) {
                console.error(component.errorString())
                return
            }
            const popup = component.createObject(root, Object.assign({ dialog }, dialog.properties))
            dialog.closing.connect(() => popup.close())
            popup.open()
        }
    }
}
