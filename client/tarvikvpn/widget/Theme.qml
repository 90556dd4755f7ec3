// The app's colours, typefaces and timings: its Palette, under a name that Qt Quick's own Palette leaves free.
pragma Singleton
import QtQuick

QtObject {
    readonly property color blue: "#366EF4"
    readonly property color lightBlue: "#4BC8F2"
    readonly property color paleBlue: "#DAE5FF"
    readonly property color green: "#33CC8C"
    readonly property color orange: "#F07138"
    readonly property color red: "#EC615B"
    readonly property color gold: "#F4B509"
    readonly property color deepBlue: "#0052D9"
    readonly property color paleLilac: "#F2F3FF"
    readonly property color brown: "#5B3700"
    readonly property color black: "#000000"
    readonly property color white: "#FFFFFF"

    // The traffic rates: what goes up, and what comes down.
    readonly property color upload: "#0EBE7F"
    readonly property color download: "#DE2910"

    // Text, from the strongest to the faintest.
    readonly property color strongInk: "#191919"
    readonly property color ink: "#252626"
    readonly property color body: "#575757"
    readonly property color subdued: "#747277"
    readonly property color secondary: "#898989"
    readonly property color muted: "#BDBDBD"
    readonly property color dialogText: "#99000000"

    readonly property color panel: "#F5F5F5"
    readonly property color canvas: "#FAFAFD"
    readonly property color grouped: "#F2F2F6"
    readonly property color chip: "#F3F3F3"
    readonly property color track: "#EFEFF3"
    readonly property color line: "#E7E7E7"
    readonly property color divider: "#E1E1E1"
    readonly property color border: "#DDDDDD"
    readonly property color barrier: "#B3000000"

    readonly property string fontFamily: S.isRTL ? "Vazirmatn" : "Inter"
    readonly property real textScale: 0.9

    readonly property int quick: 200
    readonly property int pageDuration: 300
    readonly property var ease: [0.25, 0.1, 0.25, 1, 1, 1]

    // The glyphs that point along and against the reading direction.
    readonly property string forwardGlyph: S.isRTL ? "chevron-left" : "chevron-right"
    readonly property string backGlyph: S.isRTL ? "chevron-right" : "chevron-left"

    function pixelSize(size) {
        return Math.round(size * textScale)
    }

    function faded(color, opacity) {
        return Qt.rgba(color.r, color.g, color.b, opacity)
    }
}
