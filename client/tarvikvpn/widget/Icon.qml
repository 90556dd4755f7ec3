// A glyph of the icon set. The names that are built in are listed in assets/CMakeLists.txt.
import QtQuick

Picture {
    property string name
    property int size: 24

    implicitWidth: size
    implicitHeight: size
    color: Theme.body
    path: name === "" ? "" : `assets/icons/${name}.svg`
}
