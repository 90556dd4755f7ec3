// The grab bar at the top of a sheet.
import QtQuick

Item {
    implicitWidth: 100
    implicitHeight: 16

    Rectangle { y: 6; width: 100; height: 4; radius: 2; color: Theme.border }
}
