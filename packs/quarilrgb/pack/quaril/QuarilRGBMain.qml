import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../common/pages.js" as Pages
import "../../common"

// The page of the Quaril RGB design's windows: the profile list on the left and one page per subject on the
// right.
Rectangle {
    id: root
    property string skinPath: ""
    property int backgroundIndex: 0
    property int keyMap: 0
    property int languageIndex: 0

    // The window object and what it says about its keyboard.
    property var host: typeof DraskWidget !== "undefined" ? DraskWidget : null
    property var facts: host ? host.pageFacts() : ({})

    width: 1024
    height: 690
    color: pal.window

    SystemPalette { id: pal }

    function setLanguage(index) {
        languageIndex = index
    }

    // Pages read the current profile again when they are shown or the profile changes.
    function reloadPages() {
        if (pageKeyAssignments.visible)
            pageKeyAssignments.selectCurrentKey()
        if (pageKeyboardLuminance.visible)
            pageKeyboardLuminance.load()
        if (pageNotices.visible)
            pageNotices.load()
    }

    // A change that did not reach the device: every control shown reads the device's copy again.
    Connections {
        target: root.host
        ignoreUnknownSignals: true
        function onNotTaken() {
            root.reloadPages()
            Pages.readShownAgain(root.pages)
        }
    }

    property var pages: [pageKeyAssignments, pageMacroManagement, pageKeyboardLuminance, pageNotices, pageTimers,
                         pageSounds, pageOptions, pageFirmware]

    function pageShown(shown) {
        Pages.show(pages, shown, tabs, host)
    }

    function showPage(index) {
        if (pages[index] && !pages[index].visible)
            pages[index].visible = true
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ProfileList {
            id: menu
            objectName: "menu"
            host: root.host
            Layout.fillHeight: true
            Layout.preferredWidth: 220
            profileCount: root.facts.profileCount || 6
            hasHotKeys: false
            onProfileChanged: root.reloadPages()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                Label { objectName: "txtDeviceName"; text: (typeof listedName !== "undefined" && listedName) || root.facts.displayName || "QUARIL RGB"; font.pixelSize: 22; font.bold: true }
                Item { Layout.fillWidth: true }
            }

            TabBar {
                id: tabs
                objectName: "tabs"
                Layout.fillWidth: true
                TabButton { text: qsTr("Keys") }
                TabButton { text: qsTr("Macros") }
                TabButton { text: qsTr("Lighting") }
                TabButton { text: qsTr("Notices") }
                TabButton { text: qsTr("Timers") }
                TabButton { text: qsTr("Sounds") }
                TabButton { text: qsTr("Keyboard") }
                TabButton { text: qsTr("Firmware") }
                onCurrentIndexChanged: root.showPage(currentIndex)
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                KeyPage {
                    id: pageKeyAssignments
                    objectName: "pageKeyAssignments"
                    anchors.fill: parent
                    host: root.host
                    visible: true
                    onVisibleChanged: if (visible) { root.pageShown(this); selectCurrentKey() }
                }
                MacroEditor {
                    id: pageMacroManagement
                    objectName: "pageMacroManagement"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                LightingPage {
                    id: pageKeyboardLuminance
                    objectName: "pageKeyboardLuminance"
                    anchors.fill: parent
                    host: root.host
                    pictureCount: root.facts.pictureCount || 5
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                LazyPage {
                    id: pageNotices
                    objectName: "pageNotices"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) { root.pageShown(this); load() }
                    sourceComponent: NoticeOptions {
                        host: root.host
                        visible: false
                        keyNames: pageKeyAssignments.keys.map(function (k) { return k.name })
                        keyIds: pageKeyAssignments.keys.map(function (k) { return k.index })
                        keyId: keyIds.length > 0 ? keyIds[0] : 0
                    }
                }
                LazyPage {
                    id: pageTimers
                    objectName: "pageTimers"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                    sourceComponent: TimerEditor {
                        host: root.host
                        visible: false
                    }
                }
                LazyPage {
                    id: pageSounds
                    objectName: "pageSounds"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                    sourceComponent: SoundEditorPanel {
                        host: root.host
                        visible: false
                    }
                }
                OptionsPage {
                    id: pageOptions
                    objectName: "pageOptions"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                FirmwarePanel {
                    id: pageFirmware
                    objectName: "pageFirmware"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
            }

            Label {
                id: txtHint
                objectName: "txtHint"
                Layout.fillWidth: true
                Layout.margins: 8
                elide: Text.ElideRight
                text: ""
                // The line keeps its room while it has nothing to say, so the page does not move.
                opacity: text === "" ? 0 : 1
            }
        }
    }
}
