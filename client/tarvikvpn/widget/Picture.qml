// An SVG resource, drawn sharp at the item's size. Give it an implicit size or a size.
import QtQuick

Item {
    id: root

    property string path
    // Replaces "currentColor" in the file.
    property color color: "black"
    property bool filled: false
    property alias mirror: image.mirror

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(width, height)
        source: root.path === "" || width < 1 || height < 1 ? ""
              : `image://${root.filled ? "filled" : "tinted"}/${root.color.toString().slice(1)}/${root.path}`
    }
}
