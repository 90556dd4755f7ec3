// A picture from the web, kept in the app's disk cache. It reports each load and each failure once; while it
// loads or when it fails, a plain mark stands in for it.
import QtQuick

Item {
    id: root

    // Only http and https addresses reach here; any other shows the failure.
    property string url

    signal loaded
    signal failed(string reason)

    Image {
        id: picture
        anchors.fill: parent
        source: root.url
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        onStatusChanged: {
            if (status === Image.Ready) root.loaded()
            if (status === Image.Error) root.failed(errorString())
        }
        function errorString() { return "the picture could not be loaded" }
    }

    onUrlChanged: if (url === "") failed("no picture")
    Component.onCompleted: if (url === "") failed("no picture")

    Icon {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        name: picture.status === Image.Loading ? "loader-circle" : "image-off"
        size: 32
        color: Theme.muted
    }
}
