import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common/pages.js" as Pages
import "../common"

// The page of a keyboard of the Tolm design: the profile list on the left and one page per
// subject on the right. A family's page file sets what its keyboards do otherwise.
Rectangle {
    id: root
    property string skinPath: ""
    property int backgroundIndex: 0
    property int keyMap: 0
    property int languageIndex: 0
    property bool statisticsEnabled: true

    // The name shown while the window has none for the keyboard.
    property string defaultName: "TOLM"
    // The edition's colour stands before the name (the Lite's editions).
    property bool editionMarked: false
    property color accent: pal.highlight
    // Keys of two layers take a function on each (the Lite).
    property bool twoLayers: false
    // The keyboard has a brightness of its own and lights keys when pressed (the Lite).
    property bool liteLighting: false
    // The lighting page reads the profile again only while it is shown (the Lite).
    property bool lightingLoadsShown: false
    // Fn can take the right Windows key's place (the Lite).
    property bool fnSwap: false

    // The window object and what it says about its keyboard.
    property var host: typeof DraskWidget !== "undefined" ? DraskWidget : null
    property var facts: host ? host.pageFacts() : ({})
    // The profiles of a keyboard the window says nothing of.
    property int defaultProfileCount: 10
    readonly property int profileCount: facts.profileCount || defaultProfileCount

    width: 1024
    height: 690
    color: pal.window

    SystemPalette { id: pal }

    function setLanguage(index) {
        languageIndex = index
    }

    // Pages read the current profile again when they are shown or the profile changes.
    function reloadPages() {
        if (pageLighting.visible || !lightingLoadsShown)
            pageLighting.load()
        if (pageKeyAssignments.visible)
            pageKeyAssignments.selectCurrentKey()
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

    property var pages: [pageKeyAssignments, pageMacroManagement, pageLighting, pageNotices, pageTimers, pageSounds,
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
            pageLighting.load()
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
            profileCount: root.profileCount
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
                Rectangle { objectName: "editionMark"; visible: root.editionMarked; Layout.preferredWidth: 6; Layout.preferredHeight: 26; color: root.accent }
                Label { objectName: "txtDeviceName"; text: (typeof listedName !== "undefined" && listedName) || root.facts.displayName || root.defaultName; font.pixelSize: 22; font.bold: true }
                Item { Layout.fillWidth: true }
                Label { text: qsTr("Layer"); visible: cbLayer.visible }
                ComboBox {
                    id: cbLayer
                    objectName: "cbLayer"
                    visible: root.twoLayers && pageKeyAssignments.visible
                    Layout.preferredWidth: 180
                    model: [qsTr("First layer"), qsTr("Second layer")]
                    onActivated: function (index) { pageKeyAssignments.keyLayer = index }
                }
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
                    profileCount: root.profileCount
                    visible: true
                    onVisibleChanged: if (visible) { root.pageShown(this); selectCurrentKey() }
                    // The keyboard starts again in its new mode: the page waits for it.
                    function iAmBusy() {
                        txtHint.text = qsTr("The keyboard is changing its mode; plug it in again if it does not come back.")
                    }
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
                    id: pageLighting
                    objectName: "pageLighting"
                    anchors.fill: parent
                    host: root.host
                    profileCount: root.profileCount
                    currentProfile: menu.currentProfile
                    brightnessChoice: root.liteLighting
                    lightFeedback: root.liteLighting
                    visible: false
                    onVisibleChanged: if (visible) { root.pageShown(this); load() }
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
                KeyStatisticsPage {
                    id: pageStatistics
                    objectName: "pageStatistics"
                    anchors.fill: parent
                    host: root.host
                    visible: false
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                KeyboardPage {
                    id: pageOptions
                    objectName: "pageOptions"
                    anchors.fill: parent
                    host: root.host
                    fnSwap: root.fnSwap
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
