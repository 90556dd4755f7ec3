// A hairline.
import QtQuick

Rectangle {
    implicitHeight: 0.5
    color: Theme.line
}
