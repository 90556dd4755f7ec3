// A white card that holds rows of the menu.
import QtQuick
import QtQuick.Layouts
import "../../../widget"

Rectangle {
    default property alias rows: column.data

    Layout.fillWidth: true
    implicitHeight: column.height
    radius: 8

    data: [
        Shadow { radius: 8 },
        Column { id: column; width: parent.width }
    ]
}
