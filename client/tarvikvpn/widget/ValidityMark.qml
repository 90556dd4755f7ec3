// The tick or cross at the end of a field.
import QtQuick
import QtQuick.Layouts

Icon {
    required property bool valid

    Layout.rightMargin: 18
    size: 20
    codePoint: valid ? 59116 : 59145
    color: valid ? Theme.green : Theme.red
}
