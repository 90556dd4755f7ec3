// The app's icon and name above a progress ring.
import QtQuick
import QtQuick.Layouts
import "../../../widget"
import "../../../widget/animations"

Item {
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 0

        Loading { Layout.alignment: Qt.AlignHCenter }

        Picture {
            implicitWidth: 176
            implicitHeight: 24
            path: "assets/images/app_title.svg"
            color: Theme.blue
        }

        AdLoading { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 90 }

        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: `   ${S.loading}...`
            color: Theme.blue
        }
    }
}
