import QtQuick
import "../common"

// The settings window: program options, device list, headset page and the sound folder.
// Every change goes through wSettings, which is published after this page has loaded. What
// the window shows when it opens is drawn without the control library (the Plain components),
// which is read only when a page that needs it is made: the Headset and Sounds tabs, a device
// window, a message box.
Rectangle {
    id: root
    width: 1024
    height: 768
    color: pal.window
    border.color: pal.mid
    property string skinPath: ""

    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }

    SystemPalette { id: pal }

    // The header moves the window; its button minimises the program.
    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        color: pal.dark

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "KELM" + (root.ready ? "  " + wSettings.getKelmVersion() : "")
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            property point grab
            onPressed: function(mouse) { grab = Qt.point(mouse.x, mouse.y) }
            onPositionChanged: function(mouse) {
                if (root.ready) {
                    var p = mapToGlobal(mouse.x, mouse.y)
                    wSettings.move4Qml(Math.round(p.x - grab.x), Math.round(p.y - grab.y))
                }
            }
        }
        PlainButton {
            objectName: "btnMinimize"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.lang() + qsTr("Minimize")
            onClicked: if (root.ready) { wSettings.hideDevices(); wSettings.hide() }
        }
    }

    DeviceList {
        id: deviceList
        objectName: "console"
        anchors.left: parent.left
        anchors.top: header.bottom
        anchors.bottom: hintBar.top
        anchors.margins: 12
        width: 260
        onHeadsetPicked: tabs.currentIndex = headsetButton.index
    }

    Column {
        anchors.left: deviceList.right
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: hintBar.top
        anchors.margins: 12
        spacing: 8

        PlainTabBar {
            id: tabs
            objectName: "tabs"
            width: parent.width
            // A hint belongs to an option of the tab it was asked on.
            onCurrentIndexChanged: if (root.ready) wSettings.hint("")
            PlainTabButton { text: root.lang() + qsTr("Options") }
            PlainTabButton { text: root.lang() + qsTr("Notices") }
            PlainTabButton { id: headsetButton; text: root.lang() + qsTr("Headset") }
            PlainTabButton { text: root.lang() + qsTr("Sounds") }
        }

        // The tabs' pages, one shown at a time.
        Item {
            objectName: "pages"
            width: parent.width
            height: parent.height - tabs.height - 8

            // Program options.
            Column {
                anchors.fill: parent
                visible: tabs.currentIndex === 0
                spacing: 18
                topPadding: 12

                Dropdown {
                    id: language
                    objectName: "ddlExplainLanguage"
                    label: root.lang() + qsTr("Language")
                    function timePauseMagicOn() { paused = true }
                    function timePauseMagicOff() { paused = false; sync() }
                    onPicked: function(i) { if (root.ready) wSettings.setExplainLanguage(i) }
                }
                Dropdown {
                    objectName: "ddlKeyboardKeymap"
                    label: root.lang() + qsTr("Keyboard layout")
                    items: { root.lang(); return [qsTr("English (US)"), qsTr("English (UK)"), qsTr("German"), qsTr("French"),
                                                qsTr("Spanish"), qsTr("Russian"), qsTr("Korean"), qsTr("Japanese")] }
                    onPicked: function(i) { if (root.ready) wSettings.setKeyboardKeymap(i) }
                }
                Dropdown {
                    objectName: "ddlBackground"
                    label: root.lang() + qsTr("Background picture")
                    items: { root.lang(); return [qsTr("Dark"), qsTr("Steel"), qsTr("Carbon"), qsTr("Plain")] }
                    onPicked: function(i) { if (root.ready) wSettings.setBackground(i) }
                }
                PlainCheckBox {
                    objectName: "chbAutoSaveWhenKelmExit"
                    property bool isChecked: false
                    onIsCheckedChanged: checked = isChecked
                    text: root.lang() + qsTr("Save changes automatically when leaving")
                    onToggled: if (root.ready) wSettings.setAutoSaveWhenKelmExit(checked)
                    onHoveredChanged: if (hovered && root.ready) wSettings.hint("chbAutoSaveWhenKelmExit")
                }
                PlainButton {
                    text: root.lang() + qsTr("Apply")
                    onClicked: if (root.ready) wSettings.applyProfiles()
                }
            }

            // Notice options and the look of on-screen notices.
            TabPage {
                objectName: "noticesTab"
                anchors.fill: parent
                visible: tabs.currentIndex === 1
                sourceComponent: Column {
                    spacing: 14
                    topPadding: 12

                    NoticeOption { objectName: "cnoProfileChange"; label: root.lang() + qsTr("Profile change") }
                    NoticeOption { objectName: "cnoDPIChange"; label: root.lang() + qsTr("DPI change") }
                    NoticeOption { objectName: "cnoSensitivityChange"; label: root.lang() + qsTr("Sensitivity change") }
                    NoticeOption { objectName: "cnoVolumeChange"; label: root.lang() + qsTr("Volume change") }

                    // Wraps a choice that does not fit beside the others onto the next line.
                    Flow {
                        width: parent.width
                        spacing: 32
                        Choices {
                            objectName: "osdcoButtons"
                            label: root.lang() + qsTr("Colour")
                            labels: ["0", "1", "2", "3", "4", "5"]
                            swatches: ["#ffffff", "#ffd54f", "#4fc3f7", "#81c784", "#e57373", "#ba68c8"]
                            onPicked: function(i) { if (root.ready) wSettings.setOSDColorButtons(i) }
                        }
                        Choices {
                            objectName: "pb"
                            label: root.lang() + qsTr("Position")
                            columns: 3
                            labels: ["\u2196", "\u2191", "\u2197", "\u2190", "\u25CF", "\u2192", "\u2199", "\u2193", "\u2198"]
                            onPicked: function(i) { if (root.ready) wSettings.setPositionButtons(i) }
                        }
                        Choices {
                            objectName: "fso"
                            label: root.lang() + qsTr("Font size")
                            labels: ["S", "M", "L", "XL"]
                            onPicked: function(i) { if (root.ready) wSettings.setFontSizeOptions(i) }
                        }
                    }
                    PlainButton {
                        objectName: "btnTestOsd"
                        text: root.lang() + qsTr("Show a sample notice")
                        onClicked: if (root.ready) wSettings.testOSDColorOption(qsTr("Profile change"), qsTr("This is how notices look."))
                    }
                }
            }

            // The headset page is made at once when a headset comes, as the headset's buttons act
            // through it.
            TabPage {
                objectName: "headsetTab"
                anchors.fill: parent
                visible: tabs.currentIndex === 2
                source: "HeadsetTab.qml"
            }

            TabPage {
                anchors.fill: parent
                visible: tabs.currentIndex === 3
                source: "SoundsTab.qml"
            }
        }
    }

    // A device window covers the page down to 690; the bar takes what it leaves below, so the
    // lists above end where a device window ends.
    Rectangle {
        id: hintBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.height - 690
        color: pal.alternateBase
        Text {
            objectName: "txtHint"
            color: pal.windowText
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: ""
        }
    }
}
