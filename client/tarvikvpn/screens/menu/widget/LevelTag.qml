// Marks a tester's account.
import QtQuick
import "../../../widget"

Rectangle {
    width: Math.max(50, content.width + 16)
    height: 22
    radius: 4
    color: Theme.canvas

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6

        Icon { anchors.verticalCenter: parent.verticalCenter; name: "flask-conical"; size: 16 }
        AppText { text: "TEST"; size: 13; weight: Font.Bold }
    }
}
