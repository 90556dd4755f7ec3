// The bar at the top of the home screen: the menu button and the invite button.
import QtQuick
import "../../../widget"

Item {
    id: root

    property bool showsInvite: false

    signal menuRequested
    signal inviteRequested

    implicitHeight: 52

    IconButton {
        objectName: "menu"
        anchors { left: parent.left; top: parent.top; margins: 10 }
        text: S.setting
        glyph: "menu"
        color: Theme.ink
        onClicked: root.menuRequested()
    }

    AppButton {
        objectName: "invite"
        anchors { right: parent.right; top: parent.top; margins: 10 }
        width: 40
        height: 40
        padding: 6
        radius: 20
        visible: root.showsInvite
        text: S.invite_code
        contentItem: Picture { path: "assets/images/commission.svg" }
        onClicked: root.inviteRequested()
    }
}
