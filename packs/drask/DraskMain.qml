import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "models.js" as Models

// The Drask window's page: the profile list on the left and one page per subject on the right.
Rectangle {
    id: root
    property string modelKey: ""
    property string modelName: ""
    property string skinPath: ""
    property string background: ""
    property int backgroundIndex: 0
    property int version: 1
    property int languageIndex: 0

    width: 1024
    height: 690
    color: "#14171b"

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function setLanguage(index) {
        languageIndex = index
    }

    // Pages read the current profile again when they are shown or the profile changes.
    function reloadPages() {
        pageMouseLuminance.load()
        if (pageMouseSensor.visible)
            pageMouseSensor.load()
        if (pageKeyAssignments.visible)
            pageKeyAssignments.selectCurrentKey()
        if (pageNotices.visible)
            pageNotices.load()
    }

    property var pages: [pageKeyAssignments, pageMacroManagement, pageMouseSensor, pageMouseLuminance, pageNotices]

    // Whichever page is made visible, by the tab bar or by the window, the others give way.
    function pageShown(shown) {
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i] === shown) {
                tabs.currentIndex = i
            } else if (pages[i].visible) {
                pages[i].visible = false
            }
        }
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

        ProfileMenu {
            id: menu
            objectName: "menu"
            Layout.fillHeight: true
            Layout.preferredWidth: 210
            profileCount: Models.profileCount(root.modelKey)
            onProfileChanged: {
                menu2.currentIndex = currentProfile
                root.reloadPages()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                spacing: 12
                Label { text: root.modelName; font.pixelSize: 22; font.bold: true; color: "white" }
                Item { Layout.fillWidth: true }
                Label { text: qsTr("Active profile"); color: "white" }
                ComboBox {
                    id: menu2
                    objectName: "menu2"
                    Layout.preferredWidth: 200
                    model: ListModel { id: menu2Names }
                    textRole: "name"
                    function setProfileName(index, name) {
                        while (menu2Names.count <= index)
                            menu2Names.append({ "name": "" })
                        menu2Names.setProperty(index, "name", name)
                    }
                    function setCurrentProfile(index) {
                        currentIndex = index
                    }
                    onActivated: function (index) {
                        var w = root.dw()
                        if (!w)
                            return
                        w.setCurrentProfile(index)
                        menu.setCurrentProfile(index)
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
                onCurrentIndexChanged: {
                    if (root.pages[currentIndex] && !root.pages[currentIndex].visible)
                        root.pages[currentIndex].visible = true
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                KeyAssignmentPage {
                    id: pageKeyAssignments
                    objectName: "pageKeyAssignments"
                    anchors.fill: parent
                    modelKey: root.modelKey
                    visible: true
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                MacroPage {
                    id: pageMacroManagement
                    objectName: "pageMacroManagement"
                    anchors.fill: parent
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                SensorPage {
                    id: pageMouseSensor
                    objectName: "pageMouseSensor"
                    anchors.fill: parent
                    modelKey: root.modelKey
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                LightingPage {
                    id: pageMouseLuminance
                    objectName: "pageMouseLuminance"
                    anchors.fill: parent
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
                NoticePage {
                    id: pageNotices
                    objectName: "pageNotices"
                    anchors.fill: parent
                    onVisibleChanged: if (visible) root.pageShown(this)
                }
            }

            Label {
                id: txtHint
                objectName: "txtHint"
                Layout.fillWidth: true
                Layout.margins: 8
                color: "#8a929c"
                text: ""
            }
        }
    }
}
