import QtQuick
import QtQuick.Controls

// The headset page: the chip objects the program publishes ("CM108AH", "UserEqModes",
// "VSpeakerHead" and the eight speakers) and the headset's buttons.
Column {
    id: page
    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }
    property int chip: -1
    property int speakers: 0
    spacing: 14

    function countSpeakers() {
        var n = 0
        if (typeof VSpeakerL !== "undefined" && VSpeakerL) ++n
        if (typeof VSpeakerR !== "undefined" && VSpeakerR) ++n
        if (typeof VSpeakerC !== "undefined" && VSpeakerC) ++n
        if (typeof VSpeakerSub !== "undefined" && VSpeakerSub) ++n
        if (typeof VSpeakerLs !== "undefined" && VSpeakerLs) ++n
        if (typeof VSpeakerRs !== "undefined" && VSpeakerRs) ++n
        if (typeof VSpeakerLb !== "undefined" && VSpeakerLb) ++n
        if (typeof VSpeakerRb !== "undefined" && VSpeakerRb) ++n
        return n
    }

    Item {
        objectName: "Cm108ah"
        property bool bassOn: false
        property bool fpsOn: false
        property bool virtualSoundOn: false
        width: 1
        height: 1
        function init() {
            page.chip = 0
            page.speakers = page.countSpeakers()
        }
        // Buttons: 1 bass, 13 FPS, 101 virtual sound; state 1 on, 0 off.
        function gpioCmd108(buttonID, buttonState) {
            if (buttonID === 1) bassOn = buttonState === 1
            else if (buttonID === 13) fpsOn = buttonState === 1
            else if (buttonID === 101) virtualSoundOn = buttonState === 1
        }
        id: cm108ah
    }

    Item {
        objectName: "Cm108b"
        width: 1
        height: 1
        function init() {
            page.chip = 1
            page.speakers = page.countSpeakers()
        }
    }

    Label {
        text: page.lang() + (page.chip < 0 ? qsTr("No headset is connected.")
                                         : page.chip === 0 ? qsTr("Headset with the CM108AH chip")
                                                           : qsTr("Headset with the CM108B chip"))
        font.pixelSize: 18
        font.bold: true
    }
    Label {
        visible: page.chip >= 0
        text: page.lang() + qsTr("Virtual speakers: %1").arg(page.speakers)
    }
    Row {
        visible: page.chip === 0
        spacing: 16
        Switch { text: page.lang() + qsTr("Bass"); checked: cm108ah.bassOn; enabled: false }
        Switch { text: page.lang() + qsTr("FPS"); checked: cm108ah.fpsOn; enabled: false }
        Switch { text: page.lang() + qsTr("Virtual sound"); checked: cm108ah.virtualSoundOn; enabled: false }
    }
}
