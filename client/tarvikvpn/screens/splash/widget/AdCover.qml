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
            Layout.topMargin: 28
            implicitWidth: 176
            implicitHeight: 24
            path: "assets/images/app_title.svg"
            color: Theme.blue
        }

        AdLoading { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 90 }

        AppText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            text: `   ${S.loading}...`
            color: Theme.blue
        }
    }
}
