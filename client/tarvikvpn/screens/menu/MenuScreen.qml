// The settings page: account, language, help and version.
import QtQuick
import QtQuick.Layouts
import "../../widget"
import "widget"

ScreenPage {
    id: root

    readonly property bool guest: screen.guest

    color: Theme.grouped

    TitleBar {
        id: navbar
        y: 10
        width: parent.width
        inset: 22
        glyph: "menu"
        title: S.setting
        onClosed: root.screen.close()
    }

    ScrollArea {
        anchors { top: navbar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right }
        contentHeight: cards.height + 24

        ColumnLayout {
            id: cards
            x: 14
            y: 10
            width: root.width - 28
            spacing: 14

            SettingItemBox {
                SettingItemPush {
                    objectName: "account"
                    glyph: "user-round"
                    text: root.guest ? S.guest_user : root.screen.email
                    detail: root.guest ? S.login : ""
                    arrow: root.guest
                    pressable: root.guest
                    onClicked: if (pressable) root.screen.push("/login")

                    LevelTag { visible: !root.guest && root.screen.tester }
                }

                SettingItemPush {
                    objectName: "createAccount"
                    visible: root.guest
                    glyph: "user-round-plus"
                    text: S.create_account_a
                    detail: S.register
                    arrow: true
                    onClicked: root.screen.push("/login/register/email")
                }

                SettingItemPush {
                    objectName: "resetPassword"
                    visible: !root.guest
                    glyph: "key-round"
                    text: S.reset_password
                    onClicked: root.screen.resetPassword()
                }
            }

            SettingItemBox {
                SettingItemPush {
                    objectName: "language"
                    glyph: "languages"
                    text: S.language
                    detail: root.screen.language
                    arrow: true
                    onClicked: root.screen.chooseLanguage()
                }

                SettingItemPush {
                    glyph: "map-pin-check"
                    text: S.unlink_save_location
                    pressable: false

                    SettingSwitch {
                        objectName: "saveLocations"
                        text: S.unlink_save_location
                        isOn: root.screen.saveLocations
                        onClicked: root.screen.setSaveLocations(!isOn)
                    }
                }
            }

            SettingItemBox {
                SettingItemPush {
                    objectName: "contact"
                    glyph: "headset"
                    text: S.contact_us
                    arrow: true
                    onClicked: root.screen.contactUs()
                }

                SettingItemPush {
                    objectName: "faq"
                    glyph: "circle-question-mark"
                    text: S.faq
                    arrow: true
                    onClicked: root.screen.openFaq()
                }

                SettingItemPush {
                    objectName: "privacy"
                    glyph: "shield-check"
                    text: S.privacy_policy
                    onClicked: root.screen.openPrivacy()
                }

                SettingItemPush {
                    objectName: "terms"
                    glyph: "file-text"
                    text: S.terms_of_service
                    onClicked: root.screen.openTerms()
                }

                SettingItemPush {
                    glyph: "info"
                    text: S.version
                    pressable: false

                    LinkButton {
                        objectName: "version"
                        enabled: root.screen.needsUpgrade
                        text: "V" + root.screen.version
                        size: 12
                        color: Theme.secondary
                        onClicked: root.screen.showUpgrade()
                    }

                    Rectangle {
                        visible: root.screen.needsUpgrade
                        width: 5
                        height: 5
                        radius: 2.5
                        color: Theme.green
                    }
                }
            }

            SettingItemBox {
                visible: !root.guest

                SettingItemPush {
                    objectName: "deleteAccount"
                    glyph: "trash"
                    text: S.delete_account
                    onClicked: root.screen.deleteAccount()
                }
            }

            SettingItemBox {
                SettingItemPush {
                    objectName: "logout"
                    glyph: "log-out"
                    text: S.logout
                    color: Theme.red
                    weight: Font.Medium
                    onClicked: root.screen.logout()
                }
            }
        }
    }
}
