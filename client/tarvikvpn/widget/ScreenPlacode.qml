// A page with a back button and the app's icon at the top. Its content goes below "header".
import QtQuick
import QtQuick.Layouts

ScreenPage {
    id: root

    readonly property alias header: header

    // Comes before the page closes.
    signal back

    color: Theme.panel

    ColumnLayout {
        id: header
        width: parent.width
        spacing: 0

        IconButton {
            objectName: "back"
            Layout.margins: 10
            text: S.cancel
            glyph: Theme.backGlyph
            size: 32
            color: Theme.muted
            onClicked: {
                root.back()
                root.dismissKeyBoard()
                leave.start()
            }
        }

        Picture {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 100
            Layout.bottomMargin: 15
            implicitWidth: 54
            implicitHeight: 80
            path: "assets/images/app_icon.svg"
        }
    }

    Timer { id: leave; interval: 100; onTriggered: root.screen.close() }
}
