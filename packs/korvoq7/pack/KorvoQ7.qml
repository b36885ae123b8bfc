import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common/pages.js" as Pages
import "korvoq7/models.js" as Models
import "korvoq7"
import "../common"

// The Korvo Q7 RGB window's page: the profile list on the left and one page per subject.
Rectangle {
    id: root
    property string skinPath: ""
    property string background: ""
    property int backgroundIndex: 0
    property int version: 1
    property int languageIndex: 0

    property var host: typeof DraskWidget !== "undefined" ? DraskWidget : null
    property var facts: host ? host.pageFacts() : ({})

    width: 1024
    height: 690
    color: pal.window

    SystemPalette { id: pal }

    function setLanguage(index) { languageIndex = index }

    function reloadPages() {
        if (pageMouseLuminance.visible) {
            pageMouseLuminance.loadLogo()
            pageMouseLuminance.loadLightSwitch(false, false)
        }
        if (pagePerformance.visible)
            pagePerformance.load()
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

    property var pages: [pageKeyAssignments, pageMacroManagement, pagePerformance, pageMouseLuminance, pageNotices,
                         pageTimers, pageSounds, pageFirmware]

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
            profileCount: root.facts.profileCount || 0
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
                Label { objectName: "txtDeviceName"; text: (typeof listedName !== "undefined" && listedName) || root.facts.displayName || "Korvo Q7 RGB"; font.pixelSize: 22; font.bold: true }
                Item { Layout.fillWidth: true }
                Label { text: qsTr("Active profile") }
                ProfileChooser {
                    id: menu2
                    objectName: "menu2"
                    Layout.preferredWidth: 200
                    onActivated: function (index) { menu.choose(index) }
                }
                Button {
                    objectName: "btnApplyProfile"
                    text: qsTr("Apply")
                    // Settings reach the mouse as they are made; the button writes changed macros.
                    readonly property string purpose: qsTr("Settings reach the mouse as soon as they are changed.\nApply writes the macros whose files changed and says whether the mouse took them.")
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: purpose
                    onClicked: if (root.host) {
                        root.host.applyProfile()
                        root.host.applyMacros()
                        root.host.tell(root.host.isMacroModified() ? qsTr("Some macros could not be written: the device did not take them.")
                                                                   : qsTr("Settings written to the device."))
                    }
                }
            }

            TabBar {
                id: tabs
                objectName: "tabs"
                Layout.fillWidth: true
                TabButton { text: qsTr("Keys") }
                TabButton { text: qsTr("Macros") }
                TabButton { text: qsTr("Performance") }
                TabButton { text: qsTr("Lighting") }
                TabButton { text: qsTr("Notices") }
                TabButton { text: qsTr("Timers") }
                TabButton { text: qsTr("Sounds") }
                TabButton { text: qsTr("Firmware") }
                onCurrentIndexChanged: root.showPage(currentIndex)
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                KeyPicker {
                    id: pageKeyAssignments
                    objectName: "pageKeyAssignments"
                    anchors.fill: parent
                    host: root.host
                    categories: Models.categories()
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
                PerformancePage {
                    id: pagePerformance
                    objectName: "pageMouseSensor"
                    anchors.fill: parent
                    host: root.host
                    facts: root.facts
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                LightingPage {
                    id: pageMouseLuminance
                    objectName: "pageMouseLuminance"
                    anchors.fill: parent
                    host: root.host
                    stageCount: root.facts.dpiStageCount || 0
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
