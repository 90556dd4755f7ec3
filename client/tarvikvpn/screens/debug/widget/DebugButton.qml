// A small filled button of a debug view.
import QtQuick
import "../../../widget"

AppButton {
    fill: Theme.blue
    padding: 6
    contentItem: AppText { text: parent.text; color: "white"; size: 12 }
}
