import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common"

// The lighting of the current profile (mode, speed, brightness and colour), the profiles'
// colours, and whether the keys light up when pressed.
Item {
    id: lighting
    property var host: null
    property int profileCount: 10
    property int currentProfile: 0
    // The keyboard has a brightness of its own (the Lite).
    property bool brightnessChoice: false
    // The keys can light up when pressed (the Lite).
    property bool lightFeedback: false
    // Only the window of a keyboard that has it takes the setting.
    readonly property bool feedbackReached: lightFeedback && !!host && typeof host.setLightFeedback === "function"
    property var profileColours: []
    // What the keyboard last took from this page. A change it did not take is told by the
    // window, and the text stays on what the keyboard holds.
    property string feedbackState: ""
    function setFeedback(offOrOn) {
        if (!feedbackReached || !host.setLightFeedback(offOrOn))
            return
        feedbackState = offOrOn === 1 ? qsTr("Keys light up when pressed.") : qsTr("Keys stay as they are when pressed.")
    }

    SystemPalette { id: pal }

    readonly property var brightnessNames: [qsTr("Low"), qsTr("Medium"), qsTr("High")]

    function load() {
        if (brightnessChoice)
            brightnessLevels()
        pageKeyboardLuminance.load()
        loadProfileColours()
    }

    // The keyboard may hold a brightness past the three named ones: it is shown by its number,
    // not as an empty choice.
    function brightnessLevels() {
        var levels = brightnessNames.slice()
        var held = host ? host.getLedOption2() : 0
        for (var i = levels.length; i <= held && i < 256; ++i)
            levels.push(qsTr("Level %1").arg(i + 1))
        if (levels.length !== pageKeyboardLuminance.options2.length)
            pageKeyboardLuminance.options2 = levels
    }

    function loadProfileColours() {
        if (!host)
            return
        var c = []
        for (var i = 0; i < profileCount; ++i)
            c.push(host.getProfileLedColor(i))
        profileColours = c
    }

    ColourPicker {
        id: pageKeyboardLuminance
        objectName: "pageKeyboardLuminance"
        anchors.fill: parent
        host: lighting.host
        modes: [qsTr("Off"), qsTr("Breathing"), qsTr("Wave"), qsTr("Always on")]
        options: [qsTr("Fast"), qsTr("Medium"), qsTr("Slow")]
        options2: lighting.brightnessChoice ? lighting.brightnessNames : []
        onIsModifiedChanged: if (!isModified) lighting.loadProfileColours()
    }
    ColumnLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: pageKeyboardLuminance.contentBottom + 12
        anchors.leftMargin: 12
        spacing: 8

        RowLayout {
            visible: lighting.lightFeedback
            spacing: 12
            Label { text: qsTr("Keys light up when pressed") }
            Button {
                objectName: "btnLightFeedbackOn"
                text: qsTr("On")
                onClicked: lighting.setFeedback(1)
            }
            Button {
                objectName: "btnLightFeedbackOff"
                text: qsTr("Off")
                onClicked: lighting.setFeedback(0)
            }
            Label { objectName: "txtLightFeedback"; text: lighting.feedbackState; visible: text !== "" }
        }
        RowLayout {
            spacing: 6
            Label { text: qsTr("Profile colours") }
            Repeater {
                model: lighting.profileColours
                delegate: Rectangle {
                    objectName: "profileColour" + index
                    width: 28; height: 20; radius: 3
                    border.color: index === lighting.currentProfile ? pal.highlight : "#606060"
                    border.width: index === lighting.currentProfile ? 3 : 1
                    color: Qt.rgba(((modelData >> 16) & 0xFF) / 255, ((modelData >> 8) & 0xFF) / 255,
                                   (modelData & 0xFF) / 255, 1)
                }
            }
        }
    }
}
