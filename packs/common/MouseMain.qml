import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "./pages.js" as Pages

// The page of a mouse window: the profile list on the left and one page per subject on the
// right. A family gives its key categories and, as children, its performance page and (where
// the mouse counts them) its statistics page; the pages they share are here.
Rectangle {
    id: root
    property string modelKey: ""
    property string modelName: ""
    property string skinPath: ""
    property string background: ""
    property int backgroundIndex: 0
    property int version: 1
    property int languageIndex: 0

    // The window object and what it says about its model.
    property var host: typeof DraskWidget !== "undefined" ? DraskWidget : null
    property var facts: host ? host.pageFacts() : ({})

    property var keyCategories: []
    property Item performancePage: null
    property Item statisticsPage: null
    property alias lighting: pageMouseLuminance
    property alias keys: pageKeyAssignments
    default property alias familyPages: pageArea.data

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
        if (performancePage && performancePage.visible)
            performancePage.load()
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

    property var pages: [pageKeyAssignments, pageMacroManagement, performancePage, pageMouseLuminance, pageNotices,
                         pageTimers, pageSounds].concat(statisticsPage ? [statisticsPage] : []).concat([pageFirmware])
    property var tabTitles: [qsTr("Keys"), qsTr("Macros"), qsTr("Performance"), qsTr("Lighting"), qsTr("Notices"),
                             qsTr("Timers"), qsTr("Sounds")].concat(statisticsPage ? [qsTr("Statistics")] : [])
                            .concat([qsTr("Firmware")])

    // Whichever page is made visible, the others give way (pages.js).
    function pageShown(shown) {
        Pages.show(pages, shown, tabs, host)
    }

    function showPage(index) {
        if (pages[index] && !pages[index].visible)
            pages[index].visible = true
    }

    Image {
        anchors.fill: parent
        source: root.background
        visible: root.background !== ""
        fillMode: Image.PreserveAspectCrop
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
            onProfileChanged: {
                menu2.currentIndex = currentProfile
                root.reloadPages()
            }
            onRenamed: function (index, name) { menu2.setProfileName(index, name) }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                spacing: 12
                Label { objectName: "txtDeviceName"; text: (typeof listedName !== "undefined" && listedName) || root.facts.displayName || root.modelName; font.pixelSize: 22; font.bold: true }
                Item { Layout.fillWidth: true }
                Label { text: qsTr("Active profile") }
                ProfileChooser {
                    id: menu2
                    objectName: "menu2"
                    Layout.preferredWidth: 200
                    onActivated: function (index) { menu.choose(index) }
                }
            }

            TabBar {
                id: tabs
                objectName: "tabs"
                Layout.fillWidth: true
                // The tabs stay through a change of language, which gives them new words.
                Repeater {
                    model: root.tabTitles.length
                    TabButton { text: root.tabTitles[index] }
                }
                onCurrentIndexChanged: root.showPage(currentIndex)
            }

            Item {
                id: pageArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                KeyPicker {
                    id: pageKeyAssignments
                    objectName: "pageKeyAssignments"
                    anchors.fill: parent
                    host: root.host
                    categories: root.keyCategories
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
                ColourPicker {
                    id: pageMouseLuminance
                    objectName: "pageMouseLuminance"
                    anchors.fill: parent
                    host: root.host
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
