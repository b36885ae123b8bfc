import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The sound editor: choose or make a sound file, record from the microphone, listen from any
// position, and save the take into the chosen file. The window sets "totalTime" and
// "currentTime" of "editingSoundTime" and "enabled2" of "btnSaveSound".
Item {
    id: sounds
    property var host: null
    property bool recording: false
    // Without a microphone its volume reads 0 and takes nothing: the slider is greyed.
    property bool microphone: false
    // The player holds a sound: a chosen file or the last take. Without one Play has nothing
    // to play; while recording, Play ends the take and plays it.
    property bool loaded: false
    readonly property string currentFile: soundPane.currentPath

    function msText(ms) {
        var s = Math.floor(ms / 1000)
        var tenths = Math.floor((ms % 1000) / 100)
        return Math.floor(s / 60) + ":" + ("0" + (s % 60)).slice(-2) + "." + tenths
    }

    function startRecording() {
        if (!host || recording)
            return
        host.stopEditingSoundFile()
        // Without a microphone nothing records; the window says why.
        recording = host.startRecordingSound()
        loaded = false
    }

    function stopRecording() {
        if (!host || !recording)
            return false
        recording = false
        var ok = host.stopRecordingSound()
        loaded = ok
        if (ok)
            host.setEditingSoundFileRecording()
        return ok
    }

    function save() {
        if (!host || currentFile === "" || !btnSaveSound.enabled2)
            return false
        return host.saveEditingSoundFile(currentFile)
    }

    function load() {
        if (!host)
            return
        microphone = host.hasMicrophone()
        sliderMic.value = host.getMicVolumeLevel()
    }

    onVisibleChanged: if (visible) load()

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 300
            Layout.fillHeight: true
            Label { text: qsTr("Sounds"); font.pixelSize: 20; font.bold: true }
            FilePane {
                id: soundPane
                objectName: "fbSoundFileEdit"
                host: sounds.host
                kind: "sound"
                nameFilters: ["*.wav"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                onFileChosen: function (absolutePath) {
                    if (!sounds.host)
                        return
                    sounds.host.setEditingSoundFile(absolutePath)
                    sounds.loaded = absolutePath !== ""
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Label {
                id: txtSoundFile
                text: sounds.currentFile !== "" ? sounds.currentFile : qsTr("No sound file chosen")
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                // A long place is cut in its middle; pointing at it shows it whole.
                HoverHandler { id: soundFileHover }
                ToolTip.visible: soundFileHover.hovered && txtSoundFile.truncated
                ToolTip.text: text
            }

            Item {
                id: editingSoundTime
                objectName: "editingSoundTime"
                property real totalTime: 0
                property real currentTime: 0
                Layout.fillWidth: true
                implicitHeight: timeRow.implicitHeight
                RowLayout {
                    id: timeRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    Label { objectName: "txtSoundTime"; text: sounds.msText(editingSoundTime.currentTime) + " / " + sounds.msText(editingSoundTime.totalTime) }
                    Slider {
                        id: sliderPosition
                        objectName: "sliderSoundPosition"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        enabled: editingSoundTime.totalTime > 0
                        value: editingSoundTime.totalTime > 0 ? editingSoundTime.currentTime / editingSoundTime.totalTime : 0
                        // Dragging positions the sound and pauses it there.
                        onMoved: if (sounds.host) sounds.host.playEditingSoundFile(value)
                    }
                }
            }

            RowLayout {
                spacing: 6
                Button {
                    objectName: "btnPlaySound"
                    enabled: sounds.loaded || sounds.recording
                    text: qsTr("Play")
                    onClicked: if (sounds.host) sounds.host.playEditingSoundFile()
                }
                // Stop is the player's; a take being recorded ends with its own button.
                Button {
                    objectName: "btnStopSound"
                    enabled: sounds.loaded
                    text: qsTr("Stop")
                    onClicked: if (sounds.host) sounds.host.stopEditingSoundFile()
                }
                Button {
                    objectName: "btnRestartSound"
                    enabled: sounds.loaded
                    text: qsTr("From the start")
                    onClicked: if (sounds.host) sounds.host.restartEditingSoundFile()
                }
            }

            RowLayout {
                spacing: 6
                Button {
                    objectName: "btnRecordSound"
                    text: sounds.recording ? qsTr("Stop recording") : qsTr("Record")
                    onClicked: sounds.recording ? sounds.stopRecording() : sounds.startRecording()
                }
                Button {
                    id: btnSaveSound
                    objectName: "btnSaveSound"
                    // Set by the window: a take is there to save.
                    property bool enabled2: false
                    enabled: enabled2 && sounds.currentFile !== ""
                    text: qsTr("Save into the chosen file")
                    onClicked: sounds.save()
                }
            }

            RowLayout {
                Label { text: qsTr("Microphone volume") }
                Slider {
                    id: sliderMic
                    objectName: "sliderMicVolume"
                    enabled: sounds.microphone
                    from: 0
                    to: 100
                    stepSize: 1
                    onMoved: if (sounds.host) sounds.host.setMicVolumeLevel(Math.round(value))
                }
                Label { text: Math.round(sliderMic.value) + " %" }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
