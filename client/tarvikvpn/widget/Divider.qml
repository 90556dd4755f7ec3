// A hairline.
import QtQuick

Rectangle {
    implicitHeight: 1
    color: Theme.line
    opacity: 0.6
}
