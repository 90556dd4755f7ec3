// The big connect switch. It never moves by itself: it asks its owner, who then sets isOn.
import QtQuick
import TarvikVPN

AppButton {
    id: root

    property bool isOn: false
    // The knob jumps instead of sliding.
    property bool instant: false
    property bool bordered: false
    // A switch that is not usable still takes presses, and reports them as disabledTap.
    property bool usable: true
    property color activeStartColor: Theme.blue
    property color activeEndColor: Theme.lightBlue
    property color borderAccent: Theme.blue
    property string activeGlyph: "power"
    property color activeGlyphColor: Theme.blue
    readonly property int knobSize: 70
    readonly property int knobInset: 5

    signal toggleRequested(bool on)
    signal disabledTap

    function request() {
        if (usable)
            toggleRequested(!isOn)
        else
            disabledTap()
    }

    implicitWidth: 170
    implicitHeight: 80
    radius: 40
    onClicked: request()

    Accessible.role: Accessible.CheckBox
    Accessible.checked: isOn

    GradientPill {
        z: -2
        anchors.fill: parent
        from: root.isOn ? root.activeStartColor : Theme.track
        to: root.isOn ? root.activeEndColor : Theme.track
    }

    DragHandler {
        target: null
        yAxis.enabled: false
        onActiveChanged: if (active) root.request()
    }

    contentItem: Item {
        GradientBoundPainter {
            id: arc
            objectName: "border"
            anchors.fill: parent
            visible: root.isOn && root.bordered
            accent: root.borderAccent

            NumberAnimation on progress {
                running: arc.visible
                loops: Animation.Infinite
                from: 0
                to: 1
                duration: 1000
            }
        }

        // Right is on in both reading directions, as on a physical switch.
        Rectangle {
            objectName: "knob"
            x: root.isOn ? root.implicitWidth - width - root.knobInset : root.knobInset
            y: root.knobInset
            width: root.knobSize
            height: root.knobSize
            radius: width / 2

            Behavior on x {
                enabled: !root.instant
                NumberAnimation { duration: Theme.quick }
            }

            Shadow { radius: parent.radius; blur: 4; offset: 3; strength: 0.15 }

            Repeater {
                model: [false, true]

                Icon {
                    required property bool modelData

                    anchors.centerIn: parent
                    size: 26
                    name: modelData ? root.activeGlyph : "power"
                    color: modelData ? root.activeGlyphColor : Theme.muted
                    opacity: modelData === root.isOn ? 1 : 0

                    Behavior on opacity { NumberAnimation { duration: Theme.quick } }
                }
            }
        }
    }
}
