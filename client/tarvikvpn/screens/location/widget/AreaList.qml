// A flat list of groups, or a picture when there are none.
import QtQuick
import "../../../widget"

LocationList {
    id: root

    property alias emptyPicture: picture.path

    delegate: GroupRow { list: root }

    Picture {
        id: picture
        parent: root
        anchors { centerIn: parent; verticalCenterOffset: -40 }
        width: 200
        height: 200
        visible: root.count === 0
    }
}
