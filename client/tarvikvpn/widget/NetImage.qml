// A picture from the web, kept in the app's disk cache, covering its area with its upper corners rounded by
// "radius". It reports each load and each failure once, the failure with the error's own text; while it loads
// a ring turns in its middle, and when it fails a broken-picture mark stands in for it.
import QtQuick
import TarvikVPN

Item {
    id: root

    // Only http and https addresses reach here; any other shows the failure.
    property alias url: picture.url
    property alias radius: picture.radius

    signal loaded
    signal failed(string reason)

    NetPicture {
        id: picture
        objectName: "netPicture"
        anchors.fill: parent
        onLoaded: root.loaded()
        onFailed: reason => root.failed(reason)
    }

    Spinner {
        anchors.centerIn: parent
        visible: picture.status === NetPicture.Loading
        size: 40
        color: Theme.black
    }

    Rectangle {
        anchors.fill: parent
        visible: picture.status === NetPicture.Error
        color: Theme.faded(Theme.white, 0.35)

        Icon { anchors.centerIn: parent; name: "image-off"; size: 40; color: Theme.faded(Theme.black, 0.6) }
    }
}
