// A round flag, with the tag of a privileged location on its lower trailing corner.
import QtQuick

Item {
    id: root

    property string path
    property int size: 30
    property bool tagged: false

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        sourceSize: Qt.size(root.size, root.size)
        source: root.path === "" ? "" : "image://flag/" + root.path
    }

    Picture {
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: -6; bottomMargin: -3 }
        width: 20
        height: 10
        path: root.tagged ? "assets/images/root.svg" : ""
    }
}
