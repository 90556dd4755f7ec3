// A glyph of the icon set, by its name or by the code point of the font that the screens were designed with
// (see Glyphs.qml). The names that are built in are listed in assets/CMakeLists.txt.
import QtQuick

Picture {
    property int codePoint: 0
    property string name: Glyphs.name(codePoint)
    property int size: 24

    implicitWidth: size
    implicitHeight: size
    color: Theme.body
    path: name === "" ? "" : `assets/icons/${name}.svg`
}
