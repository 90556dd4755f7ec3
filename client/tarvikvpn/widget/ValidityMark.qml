// The tick or cross at the end of a field.
import QtQuick
import QtQuick.Layouts

Icon {
    required property bool valid

    Layout.rightMargin: 18
    size: 20
    name: valid ? "circle-check" : "circle-x"
    color: valid ? Theme.green : Theme.red
}
