import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The notices of one key: a sound played when it is pressed, and a timer started by it with
// the way the timer repeats. Options the page does not show are written back as they were read.
Item {
    id: notices
    property var host: null
    property int keyCount: 8
    // Names of the keys and their numbers, in list order; empty: "Button 1" and so on.
    property var keyNames: []
    property var keyIds: []
    property int keyId: 0
    property var items: [false, "", 0, false, false, "", 0]

    function load() {
        if (!host)
            return
        var n = host.getNotifier(keyId)
        if (n.length < 7)
            return
        items = n
        chbSound.checked = isOn(n[0])
        chbTimer.checked = isOn(n[4])
        var mode = Number(n[6])
        rbMode0.checked = mode !== 1 && mode !== 2
        rbMode1.checked = mode === 1
        rbMode2.checked = mode === 2
    }

    // A switch as the profile keeps it: true, or its text "true" once read back from the file
    // (where "false" is a text too, and would count as on).
    function isOn(value) { return value === true || String(value) === "true" }

    // The name a chosen file is shown by, or what says none is chosen.
    function fileName(path, none) {
        var name = String(path === undefined || path === null ? "" : path).replace(/.*\//, "")
        return name === "" ? none : name
    }

    // Play has a sound to play only once one is chosen for the key.
    function hasSound() { return fileName(items[1], "") !== "" }

    function mode() { return rbMode2.checked ? 2 : rbMode1.checked ? 1 : 0 }

    function store() {
        if (!host)
            return
        var n = items.slice()
        n[0] = chbSound.checked
        if (soundPane.currentPath !== "")
            n[1] = soundPane.currentPath
        n[4] = chbTimer.checked
        if (timerPane.currentPath !== "")
            n[5] = timerPane.currentPath
        n[6] = mode()
        host.setNotifier(keyId, n)
        items = n
    }

    // Switching off a timer that is set asks first.
    function setTimerOn(on) {
        if (!on && host && host.isTimerNotifier(keyId) && host.askTimerDisable() !== 0) {
            chbTimer.checked = true
            return
        }
        chbTimer.checked = on
        store()
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 12
        columns: 2
        columnSpacing: 16
        rowSpacing: 6

        Label { text: qsTr("Notices"); font.pixelSize: 20; font.bold: true; Layout.columnSpan: 2 }
        RowLayout {
            Layout.columnSpan: 2
            // A keyboard's keys have names; a mouse's buttons are numbered.
            Label { text: notices.keyNames.length > 0 ? qsTr("Key") : qsTr("Button") }
            ComboBox {
                objectName: "cbNoticeKey"
                // Read again when the list takes new words, which puts it on its first row.
                currentIndex: {
                    model
                    return notices.keyIds.length > 0 ? Math.max(0, notices.keyIds.indexOf(notices.keyId)) : notices.keyId
                }
                model: {
                    if (notices.keyNames.length > 0)
                        return notices.keyNames
                    var l = []
                    for (var i = 0; i < notices.keyCount; ++i)
                        l.push(qsTr("Button %1").arg(i + 1))
                    return l
                }
                onActivated: function (index) {
                    notices.keyId = index < notices.keyIds.length ? notices.keyIds[index] : index
                    notices.load()
                }
            }
        }
        RowLayout {
            CheckBox { id: chbSound; objectName: "chbSoundNotice"; text: qsTr("Play a sound"); onToggled: notices.store() }
            Label {
                id: soundName
                text: notices.fileName(notices.items[1], qsTr("No sound chosen"))
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                // A long name is cut in its middle; pointing at it shows it whole.
                HoverHandler { id: soundNameHover }
                ToolTip.visible: soundNameHover.hovered && soundName.truncated
                ToolTip.text: text
            }
            ToolButton {
                objectName: "btnPlayNoticeSound"
                text: qsTr("Play")
                enabled: notices.host !== null && notices.hasSound()
                onClicked: notices.host.playSound(notices.items[1])
            }
        }
        RowLayout {
            CheckBox {
                id: chbTimer
                objectName: "chbTimerNotice"
                text: qsTr("Start a timer")
                onToggled: { var on = checked; notices.setTimerOn(on) }
            }
            Label {
                id: timerName
                text: notices.fileName(notices.items[5], qsTr("No timer chosen"))
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                // A long name is cut in its middle; pointing at it shows it whole.
                HoverHandler { id: timerNameHover }
                ToolTip.visible: timerNameHover.hovered && timerName.truncated
                ToolTip.text: text
            }
        }
        FilePane {
            id: soundPane
            objectName: "fbNASound"
            host: notices.host
            kind: "sound"
            nameFilters: ["*.wav", "*.mp3"]
            Layout.fillWidth: true
            Layout.fillHeight: true
            onFileChosen: notices.store()
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            FilePane {
                id: timerPane
                objectName: "fbNATimer"
                host: notices.host
                kind: "timer"
                nameFilters: ["*.ini"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                onFileChosen: notices.store()
            }
            Label { text: qsTr("When the timer has run out") }
            RadioButton { id: rbMode0; objectName: "rbTimerMode0"; text: qsTr("stop"); checked: true; onClicked: notices.store() }
            RadioButton { id: rbMode1; objectName: "rbTimerMode1"; text: qsTr("stop; a double press before then cancels it"); onClicked: notices.store() }
            RadioButton { id: rbMode2; objectName: "rbTimerMode2"; text: qsTr("start again"); onClicked: notices.store() }
        }
    }
}
