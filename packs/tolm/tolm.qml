import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common/pages.js" as Pages
import "../common"

// The Tolm window's page: the profile list on the left and one page per subject on the right.
Rectangle {
    id: root
    property string skinPath: ""
    property int backgroundIndex: 0
    property int keyMap: 0
    property int languageIndex: 0
    property bool statisticsEnabled: true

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
        pageMouseLuminance.load()
        if (pageKeyAssignments.visible)
            pageKeyAssignments.selectCurrentKey()
        if (pageNotices.visible)
            pageNotices.load()
    }

    property var pages: [pageKeyAssignments, pageMacroManagement, lightingPage, pageNotices, pageTimers, pageSounds,
                         pageStatistics, pageOptions, pageFirmware]

    function pageShown(shown) {
        Pages.show(pages, shown, tabs, host)
    }

    function showPage(index) {
        if (pages[index] && !pages[index].visible)
            pages[index].visible = true
    }

    // The window asks the lighting page to load under this name.
    QtObject {
        id: pageMouseLuminance
        objectName: "pageMouseLuminance"
        function load() {
            pageKeyboardLuminance.load()
            lightingPage.loadProfileColours()
        }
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
            profileCount: root.facts.profileCount || 10
            onProfileChanged: root.reloadPages()
            function setMuscleMemoryEnabled(enabled) {
                root.statisticsEnabled = enabled
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                Label { objectName: "txtDeviceName"; text: (typeof listedName !== "undefined" && listedName) || root.facts.displayName || "TOLM"; font.pixelSize: 22; font.bold: true }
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
                TabButton { text: qsTr("Statistics"); enabled: root.statisticsEnabled }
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
                    profileCount: root.facts.profileCount || 10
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
                Item {
                    id: lightingPage
                    objectName: "pageLighting"
                    anchors.fill: parent
                    visible: false
                    onVisibleChanged: if (visible) { root.pageShown(this); pageMouseLuminance.load() }
                    property var profileColours: []

                    function loadProfileColours() {
                        if (!root.host)
                            return
                        var c = []
                        for (var i = 0; i < (root.facts.profileCount || 10); ++i)
                            c.push(root.host.getProfileLedColor(i))
                        profileColours = c
                    }

                    ColourPicker {
                        id: pageKeyboardLuminance
                        objectName: "pageKeyboardLuminance"
                        anchors.fill: parent
                        host: root.host
                        modes: [qsTr("Off"), qsTr("Breathing"), qsTr("Wave"), qsTr("Always on")]
                        options: [qsTr("Fast"), qsTr("Medium"), qsTr("Slow")]
                        onIsModifiedChanged: if (!isModified) lightingPage.loadProfileColours()
                    }
                    RowLayout {
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.topMargin: pageKeyboardLuminance.contentBottom + 12
                        anchors.leftMargin: 12
                        spacing: 6
                        Label { text: qsTr("Profile colours") }
                        Repeater {
                            model: lightingPage.profileColours
                            delegate: Rectangle {
                                objectName: "profileColour" + index
                                width: 28; height: 20; radius: 3
                                border.color: index === menu.currentProfile ? pal.highlight : "#606060"
                                border.width: index === menu.currentProfile ? 3 : 1
                                color: Qt.rgba(((modelData >> 16) & 0xFF) / 255, ((modelData >> 8) & 0xFF) / 255,
                                               (modelData & 0xFF) / 255, 1)
                            }
                        }
                    }
                }
                NoticeOptions {
                    id: pageNotices
                    objectName: "pageNotices"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    keyNames: pageKeyAssignments.keys.map(function (k) { return k.name })
                    keyIds: pageKeyAssignments.keys.map(function (k) { return k.index })
                    keyId: keyIds.length > 0 ? keyIds[0] : 0
                    onVisibleChanged: if (visible) { root.pageShown(this); load() }
                }
                TimerEditor {
                    id: pageTimers
                    objectName: "pageTimers"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                SoundEditorPanel {
                    id: pageSounds
                    objectName: "pageSounds"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                KeyStatisticsPage {
                    id: pageStatistics
                    objectName: "pageStatistics"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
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
