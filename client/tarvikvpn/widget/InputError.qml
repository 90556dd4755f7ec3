// The error line under an input.
import QtQuick

AppText {
    property string message

    text: message
    topPadding: 5
    size: 12
    color: Theme.red
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
}
