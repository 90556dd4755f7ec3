// The code points of the icon font that the screens were designed with, and the icon of our set that stands
// for each. Several code points may share an icon; an unknown one shows nothing.
pragma Singleton
import QtQuick

QtObject {
    readonly property var names: ({
        58882: "trash",                // delete account
        59101: "shield-check",         // privacy policy
        59108: "languages",            // languages
        59109: "map-pin-check",        // save the location
        59110: "info",                 // version
        59114: "menu",                 // menu
        59115: "log-out",              // sign out
        59116: "circle-check",         // valid input
        59117: "flask-conical",        // tester's account
        59118: "chevron-right",        // forward
        59120: "power",                // connection switch
        59121: "eye-off",              // password masked
        59123: "user-round",           // account
        59125: "eye",                  // password shown
        59126: "info",                 // notice over a form
        59127: "mail",                 // e-mail address
        59128: "lock-keyhole",         // password
        59129: "map-pin",              // location
        59132: "key-round",            // reset password
        59134: "lock-keyhole",         // locked code cell, ban
        59136: "chevron-left",         // back
        59137: "triangle-alert",       // connection problem
        59138: "star",                 // favourite
        59139: "headset",              // contact us
        59140: "chevron-left",         // forward, right to left
        59141: "circle-question-mark", // FAQ
        59145: "circle-x",             // invalid input
        59146: "ticket",               // invitation code
        59148: "user-round-plus",      // create account
        59149: "arrow-down",           // download rate
        59150: "arrow-up"              // upload rate
    })

    function name(codePoint) {
        return names[codePoint] ?? ""
    }
}
