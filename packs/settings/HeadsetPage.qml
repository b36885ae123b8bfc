import QtQuick
import QtQuick.Controls

// The headset page: the effects of the connected headset's chip ("CM108AH", for both chips),
// the user's equaliser curves ("UserEqModes"), the listener ("VSpeakerHead") and the eight
// virtual speakers, and the headset's buttons. Every control writes its property at once; the
// chip object reads the chip again on every read.
Column {
    id: page
    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }
    // 0 CM108AH, 1 CM108B, -1 none.
    property int chip: -1
    property int speakers: 0
    readonly property var hs: chip >= 0 && typeof CM108AH !== "undefined" ? CM108AH : null
    readonly property var presets: chip >= 0 && typeof UserEqModes !== "undefined" ? UserEqModes : null
    readonly property bool isB: chip === 1
    // The page's own list of the user's curve names, refreshed after each change.
    property var userModeNames: []
    // What the chip object says of itself, read when a headset is added.
    property bool available: false
    property var chipTexts: []
    // Each text with its name; a text the chip's library leaves empty is left out.
    readonly property string chipInfo: {
        lang()
        var names = [qsTr("Sound chip: %1"), qsTr("Audio controller: %1"), qsTr("DirectX version: %1"), qsTr("3D engine: %1")]
        var parts = []
        for (var i = 0; i < chipTexts.length; ++i) {
            if (chipTexts[i] !== "")
                parts.push(names[i].arg(chipTexts[i]))
        }
        return parts.join(" · ")
    }
    // The CM108B's breathing light as the headset was last given it.
    property bool breathing: false
    function readChip() {
        available = hs ? hs.isAvailable : false
        chipTexts = hs ? [hs.soundChip, hs.audioController, hs.DXVersion, hs.Engine3D] : []
    }
    spacing: 10

    function speakerObjects() {
        var list = []
        if (typeof VSpeakerL !== "undefined" && VSpeakerL) list.push(VSpeakerL)
        if (typeof VSpeakerR !== "undefined" && VSpeakerR) list.push(VSpeakerR)
        if (typeof VSpeakerC !== "undefined" && VSpeakerC) list.push(VSpeakerC)
        if (typeof VSpeakerSub !== "undefined" && VSpeakerSub) list.push(VSpeakerSub)
        if (typeof VSpeakerLs !== "undefined" && VSpeakerLs) list.push(VSpeakerLs)
        if (typeof VSpeakerRs !== "undefined" && VSpeakerRs) list.push(VSpeakerRs)
        if (typeof VSpeakerLb !== "undefined" && VSpeakerLb) list.push(VSpeakerLb)
        if (typeof VSpeakerRb !== "undefined" && VSpeakerRb) list.push(VSpeakerRb)
        return list
    }
    function countSpeakers() { return speakerObjects().length }
    // After its write a control shows its held value, what the chip holds, again: a write the
    // chip refused leaves it as it was. A list reads it again when it takes a new model, which
    // puts it on its first row.
    function showHeld(control, property) {
        control[property] = Qt.binding(function() { control.model; return control.held })
    }
    function refreshUserModes() { userModeNames = presets ? presets.getNames() : [] }
    function headObject() { return typeof VSpeakerHead !== "undefined" ? VSpeakerHead : null }
    // Gains cross the chip object as 16.16 fixed-point dB.
    readonly property int one: 65536
    // The chip's ranges, from its row of the headset model table.
    readonly property var ranges: hs ? hs.gainRanges : ({eqGainLimit: 0, loudnessFrom: 0, loudnessTo: 0, environmentLast: 0, environmentOff: -1})
    readonly property int gainRange: ranges.eqGainLimit
    // Speaker configurations by their codes.
    function speakerConfigurationName(code) {
        switch (code) {
        case 1: return qsTr("Headphones")
        case 3: return qsTr("Quad")
        case 4: return qsTr("Stereo")
        case 5: return qsTr("Surround")
        case 6: return qsTr("5.1")
        case 7: return qsTr("7.1")
        }
        return String(code)
    }

    Item {
        id: cm108ah
        objectName: "Cm108ah"
        // What the chip holds: the bass preset, the FPS curve, the virtual speakers, each
        // read again when the chip reports a change.
        readonly property bool bassOn: on(1)
        readonly property bool fpsOn: on(13)
        readonly property bool virtualSoundOn: on(101)
        function on(buttonID) {
            if (!page.hs || page.chip !== 0)
                return false
            page.hs.eqEnabled; page.hs.eqMode; page.hs.eqGain; page.hs.VSpeakerEnabled
            return page.hs.buttonEffectOn(buttonID)
        }
        width: 1
        height: 1
        function init() {
            page.chip = 0
            page.readChip()
            page.speakers = page.countSpeakers()
            page.refreshUserModes()
            field.rebuild()
        }
        // A headset button from Hidrex: 1 bass, 13 FPS, 101 virtual sound; state 1 on, 0 off.
        function gpioCmd108(buttonID, buttonState) { press(buttonID, buttonState === 1) }
        // The headset's buttons and the page's switches alike: the chip takes the effect, then
        // Hidrex lights the headset. Bass and FPS are both equaliser curves, so one replaces the
        // other, as on Hidrex.
        function press(buttonID, on) {
            if (!page.hs || page.chip !== 0 || !page.hs.applyButton(buttonID, on))
                return false
            page.hs.postMessageToHidrex(buttonID, on ? 1 : 0)
            return true
        }
        // A switch shows its flag again afterwards, so a refused effect leaves it as it was.
        function pressSwitch(control, buttonID, flag) {
            press(buttonID, control.checked)
            control.checked = Qt.binding(function() { return cm108ah[flag] })
        }
    }

    Item {
        objectName: "Cm108b"
        width: 1
        height: 1
        function init() {
            page.chip = 1
            page.readChip()
            // A headset plugged in again starts with its light as it was last given.
            page.breathing = page.hs.breathingState()
            if (page.breathing)
                page.hs.setBreathingState(true)
            page.speakers = page.countSpeakers()
            page.refreshUserModes()
            field.rebuild()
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
        objectName: "txtSpeakerCount"
        // The speakers of the chosen configuration, as the field shows them.
        text: page.lang() + qsTr("Virtual speakers: %1").arg(field.shown.length)
    }
                Label {
        visible: page.chip >= 0 && !page.available
        text: page.lang() + qsTr("The headset's effects cannot be reached.")
    }
                Label {
        objectName: "txtChipInfo"
        visible: page.chip === 0
        text: page.chipInfo
    }

    // The headset's buttons as Hidrex reports them; switching one sets its effect as the button does.
    Row {
        enabled: page.available
        visible: page.chip === 0
        spacing: 16
        Switch {
            id: bassSwitch
            objectName: "swBass"
            text: page.lang() + qsTr("Bass")
            checked: cm108ah.bassOn
            onToggled: cm108ah.pressSwitch(bassSwitch, 1, "bassOn")
        }
        Switch {
            id: fpsSwitch
            objectName: "swFps"
            text: page.lang() + qsTr("FPS")
            checked: cm108ah.fpsOn
            onToggled: cm108ah.pressSwitch(fpsSwitch, 13, "fpsOn")
        }
        Switch {
            id: virtualSoundSwitch
            objectName: "swVirtualSound"
            text: page.lang() + qsTr("Virtual sound")
            checked: cm108ah.virtualSoundOn
            onToggled: cm108ah.pressSwitch(virtualSoundSwitch, 101, "virtualSoundOn")
        }
    }
    Label {
        objectName: "txtBassOrFps"
        visible: page.chip === 0
        text: page.lang() + qsTr("Bass and FPS each set the equaliser's curve, so only one of them is on at a time.")
    }
    Label {
        objectName: "txtVirtualSoundIsSpeakers"
        visible: page.chip === 0
        text: page.lang() + qsTr("Virtual sound is the chip's virtual speakers: switching one switches the other.")
    }
    Switch {
        id: breathingSwitch
        objectName: "swBreathing"
        visible: page.isB
        text: page.lang() + qsTr("Breathing light")
        // What the headset was last given; a change it did not take leaves the switch as it was.
        checked: page.breathing
        onToggled: {
            if (page.hs)
                page.hs.setBreathingState(checked)
            page.breathing = page.hs ? page.hs.breathingState() : false
            checked = Qt.binding(function() { return page.breathing })
        }
    }

    // The effects on the left, the speaker field on the right. Greyed while the chip cannot be
    // reached, as none of them would take a change; the user's curves are kept by the program.
    Row {
        visible: page.hs !== null
        spacing: 12
      Column {
        width: 460
        spacing: 10

        // Environment
        Flow {
            enabled: page.available
            width: parent.width
            spacing: 12
            Switch {
                id: swEnvState
                objectName: "swEnvState"
                visible: page.isB
                text: page.lang() + qsTr("Environment")
                readonly property bool held: page.hs && page.isB ? page.hs.envState !== 0 : false
                checked: held
                onToggled: { page.hs.envState = checked ? 1 : 0; page.showHeld(swEnvState, "checked") }
            }
            // A label and its value wrap together.
            Row {
                spacing: 6
                Label { text: page.lang() + qsTr("Environment"); anchors.verticalCenter: parent.verticalCenter }
                // On a chip whose environment is switched off by a mode of its own, that mode
                // ends the range and reads "Off".
                SpinBox {
                    id: sbEnvMode
                    objectName: "sbEnvMode"
                    editable: true
                    readonly property int off: page.ranges.environmentOff
                    from: 0; to: off >= 0 ? off : page.ranges.environmentLast
                    readonly property int held: {
                        if (!page.hs)
                            return 0
                        var mode = page.hs.envMode
                        return off >= 0 && page.hs.envState === 0 ? off : mode
                    }
                    value: held
                    textFromValue: function(v) { return off >= 0 && v === off ? qsTr("Off") : String(v) }
                    valueFromText: function(t) { return off >= 0 && t === qsTr("Off") ? off : Number.fromLocaleString(Qt.locale(), t) }
                    onValueModified: { page.hs.envMode = value; page.showHeld(sbEnvMode, "value") }
                }
            }
            // A label and its value wrap together.
            Row {
                spacing: 6
                Label { text: page.lang() + qsTr("Room size"); anchors.verticalCenter: parent.verticalCenter }
                SpinBox {
                    id: sbRoomSize
                    objectName: "sbRoomSize"
                    editable: true
                    from: 0; to: 100
                    readonly property int held: page.hs ? page.hs.roomSize : 0
                    value: held
                    onValueModified: { page.hs.roomSize = value; page.showHeld(sbRoomSize, "value") }
                }
            }
        }

        // Equaliser
        Row {
            enabled: page.available
            spacing: 12
            Switch {
                id: swEq
                objectName: "swEq"
                text: page.lang() + qsTr("Equaliser")
                readonly property bool held: page.hs ? page.hs.eqEnabled : false
                checked: held
                onToggled: { page.hs.eqEnabled = checked; page.showHeld(swEq, "checked") }
            }
            ComboBox {
                id: cbEqMode
                objectName: "cbEqMode"
                width: 200
                // The CM108B chip also has the FPS curve, which it takes as 12 and reports as 13.
                readonly property int custom: 12
                model: {
                    page.lang()
                    var names = [qsTr("Flat"), qsTr("Classical"), qsTr("Club"), qsTr("Dance"), qsTr("Live"),
                                 qsTr("Party"), qsTr("Pop"), qsTr("Reggae"), qsTr("Rock"), qsTr("Soft"), qsTr("Ska"),
                                 qsTr("Techno"), qsTr("Custom")]
                    if (page.isB)
                        names.push(qsTr("FPS"))
                    return names
                }
                readonly property int held: page.hs ? page.hs.eqMode : -1
                // Set again when the list takes new words, which puts it on its first row.
                currentIndex: { model; return held }
                onActivated: function(i) {
                    if (i !== custom)
                        page.hs.eqMode = page.isB && i === custom + 1 ? custom : i
                    page.showHeld(cbEqMode, "currentIndex")
                }
            }
            Switch {
                objectName: "swDspMode"
                text: page.lang() + qsTr("DSP view")
                checked: page.presets ? page.presets.isDspMode : false
                onToggled: page.presets.isDspMode = checked
            }
        }
        Row {
            id: bands
            enabled: page.available
            spacing: 6
            readonly property var gains: page.hs ? page.hs.eqGain : []
            // The chip tells the curve from its gains: a read of it after new gains tells the list
            // of curves when they make another one.
            Connections {
                target: page.hs
                function onEqGainChanged() { page.hs.eqMode }
            }
            function gainsWith(band, dB) {
                var list = []
                for (var i = 0; i < 10; ++i)
                    list.push(i === band ? Math.round(dB * page.one) : (i < gains.length ? gains[i] : 0))
                return list
            }
            Repeater {
                model: 10
                delegate: Column {
                    spacing: 2
                    // Each band's gain in dB above it, its number below.
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        font.pixelSize: 11
                        text: qsTr("%1 dB").arg(Math.round(band.value))
                    }
                    Slider {
                        id: band
                        objectName: "slEqBand" + index
                        anchors.horizontalCenter: parent.horizontalCenter
                        orientation: Qt.Vertical
                        height: 120
                        from: -page.gainRange; to: page.gainRange; stepSize: 1
                        // Bound again when the chip's range comes: a value outside the range
                        // before it was cut to that range.
                        readonly property real held: index < bands.gains.length ? bands.gains[index] / page.one : 0
                        value: held
                        onFromChanged: value = Qt.binding(function() { return held })
                        onToChanged: value = Qt.binding(function() { return held })
                        onMoved: { page.hs.eqGain = bands.gainsWith(index, value); page.showHeld(band, "value") }
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        font.pixelSize: 11
                        text: page.lang() + qsTr("Band %1").arg(index + 1)
                    }
                }
            }
        }

        // The user's own curves
        Flow {
            width: parent.width
            spacing: 8
            ComboBox {
                objectName: "cbUserModes"
                enabled: page.available
                width: 180
                model: page.userModeNames
                onActivated: function(i) { page.hs.eqGain = page.presets.getGainsAt(i) }
            }
            TextField {
                id: userModeName
                objectName: "tfUserModeName"
                width: 140
                placeholderText: page.lang() + qsTr("Curve name")
            }
            Button {
                objectName: "btnSaveUserMode"
                text: page.lang() + qsTr("Save curve")
                enabled: page.available && userModeName.text !== ""
                onClicked: { page.presets.setMode(userModeName.text, page.hs.eqGain); page.refreshUserModes() }
            }
            Button {
                objectName: "btnRemoveUserMode"
                text: page.lang() + qsTr("Remove curve")
                // It removes the saved curve of the typed name; any other name has none to remove.
                enabled: page.userModeNames.indexOf(userModeName.text) >= 0
                onClicked: {
                    page.presets.removeModeAt(page.presets.indexOfName(userModeName.text))
                    page.refreshUserModes()
                }
            }
            Button {
                objectName: "btnSetDefaultGains"
                enabled: page.available
                text: page.lang() + qsTr("Make default")
                onClicked: page.presets.defaultGains = page.hs.eqGain
            }
            Button {
                objectName: "btnUseDefaultGains"
                enabled: page.available
                text: page.lang() + qsTr("Use default")
                onClicked: page.hs.eqGain = page.presets.defaultGains
            }
            // The saved curve the sliders show. A Flow places its items itself: no anchors here.
            Label {
                height: userModeName.height
                verticalAlignment: Text.AlignVCenter
                visible: text !== ""
                text: {
                    if (!page.presets || !page.hs) return ""
                    var i = page.presets.indexOfGains(bands.gains)
                    return i >= 0 && i < page.userModeNames.length ? page.userModeNames[i] : ""
                }
            }
        }

        // A curve the file would not take is not kept: the page says why.
        Label {
            objectName: "lblCurvesNotSaved"
            width: parent.width
            wrapMode: Text.WordWrap
            visible: text !== ""
            text: page.presets ? page.lang() + page.presets.notSaved : ""
        }

        // Karaoke and microphone
        Flow {
            enabled: page.available
            width: parent.width
            spacing: 12
            Switch {
                id: swKaraoke
                objectName: "swKaraoke"
                visible: !page.isB
                text: page.lang() + qsTr("Karaoke")
                readonly property bool held: page.hs && !page.isB ? page.hs.karaokeState : false
                checked: held
                onToggled: { page.hs.karaokeState = checked; page.showHeld(swKaraoke, "checked") }
            }
            // A switch and its level wrap together.
            Row {
                spacing: 6
                visible: !page.isB
                Switch {
                    id: swMicEffect
                    objectName: "swMicEffect"
                    visible: !page.isB
                    text: page.lang() + qsTr("Microphone effect")
                    readonly property bool held: page.hs && !page.isB ? page.hs.karaokeMicEffectState : false
                    checked: held
                    onToggled: { page.hs.karaokeMicEffectState = checked; page.showHeld(swMicEffect, "checked") }
                }
                SpinBox {
                    id: sbMicEffectMode
                    objectName: "sbMicEffectMode"
                    editable: true
                    visible: !page.isB
                    from: 0; to: 10
                    readonly property int held: page.hs && !page.isB ? page.hs.karaokeMicEffectMode : 0
                    value: held
                    onValueModified: { page.hs.karaokeMicEffectMode = value; page.showHeld(sbMicEffectMode, "value") }
                }
            }
            Switch {
                id: swMicEcho
                objectName: "swMicEcho"
                visible: page.isB
                text: page.lang() + qsTr("Echo")
                readonly property bool held: page.hs && page.isB ? page.hs.karaokeMicEchoState : false
                checked: held
                onToggled: { page.hs.karaokeMicEchoState = checked; page.showHeld(swMicEcho, "checked") }
            }
            Switch {
                id: swMagicVoice
                objectName: "swMagicVoice"
                visible: page.isB
                text: page.lang() + qsTr("Voice changer")
                readonly property bool held: page.hs && page.isB ? page.hs.karaokeMagicVoiceState : false
                checked: held
                onToggled: { page.hs.karaokeMagicVoiceState = checked; page.showHeld(swMagicVoice, "checked") }
            }
            // A label and its value wrap together.
            Row {
                spacing: 6
                Label { text: page.lang() + qsTr("Echo level"); anchors.verticalCenter: parent.verticalCenter }
                SpinBox {
                    id: sbMicEchoLevel
                    objectName: "sbMicEchoLevel"
                    editable: true
                    from: 0; to: 100
                    readonly property int held: page.hs ? page.hs.micEchoLevel : 0
                    value: held
                    onValueModified: { page.hs.micEchoLevel = value; page.showHeld(sbMicEchoLevel, "value") }
                }
            }
            // A label and its value wrap together.
            Row {
                spacing: 6
                Label { text: page.lang() + qsTr("Voice"); anchors.verticalCenter: parent.verticalCenter }
                SpinBox {
                    id: sbMagicVoiceMode
                    objectName: "sbMagicVoiceMode"
                    editable: true
                    from: 0; to: 10
                    readonly property int held: page.hs ? page.hs.magicVoiceMode : 0
                    value: held
                    onValueModified: { page.hs.magicVoiceMode = value; page.showHeld(sbMagicVoiceMode, "value") }
                }
            }
            // A switch and its level wrap together.
            Row {
                spacing: 6
                Switch {
                    id: swKeyShift
                    objectName: "swKeyShift"
                    text: page.lang() + qsTr("Key shift")
                    readonly property bool held: page.hs ? page.hs.keyShiftState : false
                    checked: held
                    onToggled: { page.hs.keyShiftState = checked; page.showHeld(swKeyShift, "checked") }
                }
                SpinBox {
                    id: sbKeyShiftLevel
                    objectName: "sbKeyShiftLevel"
                    editable: true
                    from: -12; to: 12
                    readonly property int held: page.hs ? page.hs.keyShiftLevel : 0
                    value: held
                    onValueModified: { page.hs.keyShiftLevel = value; page.showHeld(sbKeyShiftLevel, "value") }
                }
            }
            // A switch and its level wrap together.
            Row {
                spacing: 6
                Switch {
                    id: swVocalCancel
                    objectName: "swVocalCancel"
                    text: page.lang() + qsTr("Vocal cancellation")
                    readonly property bool held: page.hs ? page.hs.vocalCancellationState : false
                    checked: held
                    onToggled: { page.hs.vocalCancellationState = checked; page.showHeld(swVocalCancel, "checked") }
                }
                SpinBox {
                    id: sbVocalCancelLevel
                    objectName: "sbVocalCancelLevel"
                    editable: true
                    from: 0; to: 100
                    readonly property int held: page.hs ? page.hs.vocalCancellationLevel : 0
                    value: held
                    onValueModified: { page.hs.vocalCancellationLevel = value; page.showHeld(sbVocalCancelLevel, "value") }
                }
            }
        }

        // Outputs (CM108AH only)
        Row {
            enabled: page.available
            visible: !page.isB
            spacing: 12
            Label { text: page.lang() + qsTr("S/PDIF output mode"); anchors.verticalCenter: parent.verticalCenter }
            ComboBox {
                id: cbSpdif
                objectName: "cbSpdif"
                readonly property var modes: page.hs && !page.isB ? page.hs.spdifs : []
                model: modes
                readonly property int held: page.hs && !page.isB ? modes.indexOf(page.hs.spdif) : -1
                currentIndex: { model; return held }
                // A chip can report a mode it does not offer (0 after a reset): show it, not a blank box.
                displayText: currentIndex >= 0 || !page.hs || page.isB ? currentText : String(page.hs.spdif)
                onActivated: function(i) { page.hs.spdif = modes[i]; page.showHeld(cbSpdif, "currentIndex") }
            }
            Label { text: page.lang() + qsTr("Speaker configuration"); anchors.verticalCenter: parent.verticalCenter }
            ComboBox {
                id: cbSpeakerChannel
                objectName: "cbSpeakerChannel"
                readonly property var codes: page.hs && !page.isB ? page.hs.speakerChannels : []
                model: { page.lang(); return codes.map(function(code) { return page.speakerConfigurationName(code) }) }
                readonly property int held: page.hs && !page.isB ? codes.indexOf(page.hs.speakerChannel) : -1
                currentIndex: { model; return held }
                onActivated: function(i) { page.hs.speakerChannel = codes[i]; page.showHeld(cbSpeakerChannel, "currentIndex") }
            }
            Switch {
                id: swSpectrum
                objectName: "swSpectrum"
                text: page.lang() + qsTr("Spectrum")
                readonly property bool held: page.hs && !page.isB ? page.hs.spectrumEnabled : false
                checked: held
                onToggled: { page.hs.spectrumEnabled = checked; page.showHeld(swSpectrum, "checked") }
            }
            Row {
                spacing: 2
                readonly property var levels: page.hs && !page.isB ? page.hs.spectrumData : []
                Repeater {
                    model: parent.levels.length
                    delegate: Rectangle {
                        width: 6
                        height: Math.max(1, Math.min(40, parent.levels[index]))
                        color: pal.highlight
                    }
                }
            }
        }

        // Loudness: eight speakers in dB on the CM108AH, two channels in hundredths on the CM108B.
        Flow {
            id: loudness
            enabled: page.available
            width: parent.width
            spacing: 6
            readonly property var levels: page.hs ? page.hs.speakerLoudness : []
            Label {
                width: parent.width
                text: page.lang() + (page.isB ? qsTr("Loudness of each channel (0 to 100)") : qsTr("Loudness of each speaker (dB)"))
            }
            Repeater {
                model: page.isB ? 2 : 8
                delegate: Row {
                    spacing: 6
                    Label {
                        width: 110
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        // The CM108AH's speakers by id; the CM108B's two channels.
                        text: page.lang() + (page.isB ? [qsTr("Left"), qsTr("Right")][index]
                                                      : [qsTr("Left"), qsTr("Right"), qsTr("Centre"), qsTr("Subwoofer"),
                                                         qsTr("Left surround"), qsTr("Right surround"), qsTr("Left back"),
                                                         qsTr("Right back")][index])
                    }
                    SpinBox {
                        id: loudnessBox
                        objectName: "sbLoudness" + index
                        editable: true
                        width: 110
                        from: page.ranges.loudnessFrom
                        to: page.ranges.loudnessTo
                        // Bound again when the chip's range comes, as the equaliser's bands are.
                        readonly property int held: index < loudness.levels.length ? loudness.levels[index] : 0
                        value: held
                        onFromChanged: value = Qt.binding(function() { return held })
                        onToChanged: value = Qt.binding(function() { return held })
                        onValueModified: {
                            var list = []
                            for (var i = 0; i < (page.isB ? 2 : 8); ++i)
                                list.push(i === index ? value : (i < loudness.levels.length ? loudness.levels[i] : 0))
                            page.hs.speakerLoudness = list
                            page.showHeld(loudnessBox, "value")
                        }
                    }
                }
            }
        }

      }
      Column {
        enabled: page.available
        spacing: 10
        // Virtual speakers: drag a speaker (or, on the CM108AH, the listener) on the x/z plane.
        Switch {
            id: swVSpeaker
            objectName: "swVSpeaker"
            text: page.lang() + qsTr("Virtual speakers")
            readonly property bool held: page.hs ? page.hs.VSpeakerEnabled : false
            checked: held
            onToggled: { page.hs.VSpeakerEnabled = checked; page.showHeld(swVSpeaker, "checked") }
        }
        Rectangle {
            id: field
            objectName: "vsField"
            width: 240
            height: 240
            color: pal.base
            border.color: pal.mid
            // One metre of the chip's plane from the centre to each edge.
            readonly property real scale: width / 2
            property var objects: []
            function rebuild() { objects = page.speakerObjects() }
            function toX(px) { return (px - width / 2) / scale }
            function toZ(py) { return (height / 2 - py) / scale }

            // The speakers a configuration has, by their place in the list above; the CM108B
            // has its virtual speakers apart from any configuration.
            function speakersOf(code) {
                switch (code) {
                case 1: case 4: return [0, 1]
                case 3: return [0, 1, 4, 5]
                case 5: return [0, 1, 2, 4, 5]
                case 6: return [0, 1, 2, 3, 4, 5]
                }
                return [0, 1, 2, 3, 4, 5, 6, 7]
            }
            readonly property var shown: page.isB || !page.hs ? speakersOf(0) : speakersOf(page.hs.speakerChannel)
            // Raised after a drop, so a speaker the chip kept where it was goes back there.
            property int revision: 0
            // Where each speaker is drawn: where the chip has it, moved out along its own
            // direction from the listener while it would cover the listener or a speaker drawn
            // before it, so every label stays readable.
            readonly property var places: {
                revision
                var list = []
                var taken = [{x: width / 2 + (headItem.head ? headItem.head.x : 0) * scale,
                              y: height / 2 - (headItem.head ? headItem.head.z : 0) * scale}]
                var directions = [-30, 30, 0, 15, -110, 110, -150, 150]
                // A speaker's width and a gap, so that no two labels touch.
                var room = 32
                for (var i = 0; i < objects.length; ++i) {
                    var o = objects[i]
                    var px = width / 2 + o.x * scale
                    var py = height / 2 - o.z * scale
                    if (shown.indexOf(i) >= 0) {
                        var a = directions[i] * Math.PI / 180
                        for (var tries = 0; tries < 40; ++tries) {
                            var free = true
                            for (var t = 0; t < taken.length; ++t) {
                                if (Math.abs(taken[t].x - px) < room && Math.abs(taken[t].y - py) < room)
                                    free = false
                            }
                            if (free)
                                break
                            px += Math.sin(a) * 6
                            py -= Math.cos(a) * 6
                            if (px < 13 || px > width - 13 || py < 13 || py > height - 13) {
                                // At the edge: along it, round the field.
                                a += Math.PI / 4
                                px = Math.max(13, Math.min(width - 13, px))
                                py = Math.max(13, Math.min(height - 13, py))
                            }
                        }
                        taken.push({x: px, y: py})
                    }
                    list.push({x: Math.max(13, Math.min(width - 13, px)), y: Math.max(13, Math.min(height - 13, py))})
                }
                return list
            }

            Repeater {
                model: field.objects.length
                delegate: Rectangle {
                    id: speakerItem
                    objectName: "vsSpeaker" + index
                    readonly property var speaker: field.objects[index]
                    readonly property string label: ["L", "R", "C", "Sub", "Ls", "Rs", "Lb", "Rb"][index]
                    visible: field.shown.indexOf(index) >= 0
                    width: 26
                    height: 26
                    radius: 13
                    z: 1
                    color: pal.button
                    border.color: pal.dark
                    // The places follow the objects a moment later when the speakers change.
                    x: (field.places[index] ? field.places[index].x : 0) - width / 2
                    y: (field.places[index] ? field.places[index].y : 0) - height / 2
                    // Places the speaker at a point of the plane (metres).
                    function place(px, pz) { speaker.setPosition(px, speaker.y, pz) }
                    Label {
                        anchors.centerIn: parent
                        font.pixelSize: 9
                        horizontalAlignment: Text.AlignHCenter
                        text: speakerItem.label + "\n" + speakerItem.speaker.volume
                    }
                    MouseArea {
                        anchors.fill: parent
                        drag.target: parent
                        drag.minimumX: 0
                        drag.minimumY: 0
                        drag.maximumX: field.width - speakerItem.width
                        drag.maximumY: field.height - speakerItem.height
                        onReleased: {
                            speakerItem.place(field.toX(speakerItem.x + speakerItem.width / 2),
                                              field.toZ(speakerItem.y + speakerItem.height / 2))
                            ++field.revision
                        }
                    }
                }
            }
            Rectangle {
                id: headItem
                objectName: "vsHead"
                readonly property var head: page.headObject()
                visible: head !== null
                width: 30
                height: 30
                radius: 15
                color: pal.highlight
                // Where the chip has the listener; a drop the chip refused goes back there.
                readonly property real heldX: field.width / 2 + (head ? head.x : 0) * field.scale - width / 2
                readonly property real heldY: field.height / 2 - (head ? head.z : 0) * field.scale - height / 2
                x: heldX
                y: heldY
                function place(px, pz) { if (head) head.setPosition(px, head.y, pz) }
                MouseArea {
                    anchors.fill: parent
                    // The CM108B chip keeps its listener in the centre.
                    enabled: !page.isB
                    drag.target: parent
                    drag.minimumX: 0
                    drag.minimumY: 0
                    drag.maximumX: field.width - headItem.width
                    drag.maximumY: field.height - headItem.height
                    onReleased: {
                        headItem.place(field.toX(headItem.x + headItem.width / 2),
                                       field.toZ(headItem.y + headItem.height / 2))
                        headItem.x = Qt.binding(function() { return headItem.heldX })
                        headItem.y = Qt.binding(function() { return headItem.heldY })
                        ++field.revision
                    }
                }
            }
        }
      }
    }
    SystemPalette { id: pal }
}
