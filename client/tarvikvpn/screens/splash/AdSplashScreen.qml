// Covers the window while the app finishes starting.
import "../../widget"
import "widget"

ScreenPage {
    AdCover { anchors.fill: parent }
}
