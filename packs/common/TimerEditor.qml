import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Timer files: their countdown, the alarm sound and the on-screen notice before the alarm.
// Every change is written into the chosen file at once.
Item {
    id: timers
    property var host: null
    readonly property string currentFile: timerPane.currentPath
    property bool loading: false
    // The file's notice position and font size; the lists are built again in another language,
    // which puts them on their first entry, so they read these again.
    property int shownPosition: 4
    property int shownFontSize: 0

    // Positions of the values of a timer file.
    readonly property int days: 0
    readonly property int hours: 1
    readonly property int minutes: 2
    readonly property int seconds: 3
    readonly property int soundOn: 4
    readonly property int soundFile: 5
    readonly property int noticeOn: 6
    readonly property int noticeText: 7
    readonly property int noticePosition: 8
    readonly property int noticeFontSize: 9
    readonly property int leadMinutes: 10
    readonly property int leadSeconds: 11

    function load(path) {
        if (!host || path === "")
            return
        var v = host.loadTimer(path)
        if (v.length < 12)
            return
        loading = true
        sbDays.value = v[days]; sbHours.value = v[hours]; sbMinutes.value = v[minutes]; sbSeconds.value = v[seconds]
        chbAlarm.checked = v[soundOn]
        txtAlarm.path = v[soundFile]
        chbNotice.checked = v[noticeOn]
        tfNotice.text = v[noticeText]
        shownPosition = Math.max(0, Math.min(8, Number(v[noticePosition])))
        shownFontSize = Math.max(0, Math.min(3, Number(v[noticeFontSize])))
        sbLeadMinutes.value = v[leadMinutes]; sbLeadSeconds.value = v[leadSeconds]
        loading = false
    }

    function set(index, value) {
        if (host && !loading && currentFile !== "")
            host.setTimerData(currentFile, index, value)
    }

    component TimerNumber: SpinBox {
        editable: true
        Layout.fillWidth: true
        Layout.preferredWidth: 96
        Layout.minimumWidth: 80
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 300
            Layout.fillWidth: false
            Layout.fillHeight: true
            Label { text: qsTr("Timers"); font.pixelSize: 20; font.bold: true }
            // The page edits timers; only a press of a key or button runs one.
            Label {
                objectName: "txtTimerStart"
                text: qsTr("A timer starts when you press the key or button you give it on the Notices page.")
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            FilePane {
                id: timerPane
                objectName: "fbTSTimer"
                host: timers.host
                kind: "timer"
                nameFilters: ["*.ini"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                onFileChosen: function (absolutePath) { timers.load(absolutePath) }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The page's controls share the width left to it, never more.
            Layout.preferredWidth: 0
            Label {
                id: txtTimerFile
                text: timers.currentFile !== "" ? timers.currentFile : qsTr("No timer file chosen")
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                // A long place is cut in its middle; pointing at it shows it whole.
                HoverHandler { id: timerFileHover }
                ToolTip.visible: timerFileHover.hovered && txtTimerFile.truncated
                ToolTip.text: text
            }
            GridLayout {
                columns: 4
                Layout.fillWidth: true
                Label { text: qsTr("Days") }
                Label { text: qsTr("Hours") }
                Label { text: qsTr("Minutes") }
                Label { text: qsTr("Seconds") }
                TimerNumber { id: sbDays; objectName: "sbTimerDays"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.days, value); to: 365 }
                TimerNumber { id: sbHours; objectName: "sbTimerHours"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.hours, value); to: 23 }
                TimerNumber { id: sbMinutes; objectName: "sbTimerMinutes"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.minutes, value); to: 59 }
                TimerNumber { id: sbSeconds; objectName: "sbTimerSeconds"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.seconds, value); to: 59 }
            }
            RowLayout {
                CheckBox {
                    id: chbAlarm
                    objectName: "chbTimerAlarm"
                    text: qsTr("Alarm sound")
                    enabled: timers.currentFile !== ""
                    onToggled: timers.set(timers.soundOn, checked)
                }
                Label {
                    id: txtAlarm
                    objectName: "txtTimerAlarm"
                    property string path: ""
                    text: path === "" ? qsTr("No sound chosen") : path.replace(/.*\//, "")
                    elide: Text.ElideMiddle
                    Layout.fillWidth: true
                    // Pointing at a name cut in its middle shows it whole.
                    HoverHandler { id: alarmHover }
                    ToolTip.visible: alarmHover.hovered && txtAlarm.truncated
                    ToolTip.text: text
                }
            }
            FilePane {
                id: alarmPane
                objectName: "fbTSAlarmFile"
                host: timers.host
                kind: "sound"
                nameFilters: ["*.wav", "*.mp3"]
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                onFileChosen: function (absolutePath) {
                    txtAlarm.path = absolutePath
                    timers.set(timers.soundFile, absolutePath)
                }
            }
            RowLayout {
                CheckBox {
                    id: chbNotice
                    objectName: "chbTimerNotice"
                    text: qsTr("Notice")
                    enabled: timers.currentFile !== ""
                    onToggled: timers.set(timers.noticeOn, checked)
                }
                TextField {
                    id: tfNotice
                    objectName: "tfTimerNotice"
                    Layout.fillWidth: true
                    enabled: timers.currentFile !== ""
                    onEditingFinished: timers.set(timers.noticeText, text)
                }
                Button {
                    objectName: "btnShowTimerNotice"
                    // An empty notice says nothing.
                    enabled: tfNotice.text !== ""
                    text: qsTr("Show")
                    onClicked: if (timers.host) timers.host.addOsd(tfNotice.text, cbPosition.currentIndex, cbFontSize.currentIndex)
                }
            }
            GridLayout {
                columns: 3
                Layout.fillWidth: true
                Label { text: qsTr("Position") }
                ComboBox {
                    id: cbPosition
                    objectName: "cbTimerNoticePosition"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    enabled: timers.currentFile !== ""
                    model: [qsTr("Top left"), qsTr("Top"), qsTr("Top right"), qsTr("Left"), qsTr("Centre"),
                            qsTr("Right"), qsTr("Bottom left"), qsTr("Bottom"), qsTr("Bottom right")]
                    currentIndex: { model; return timers.shownPosition }
                    onActivated: function (i) { timers.shownPosition = i; timers.set(timers.noticePosition, i) }
                }
                Label { text: qsTr("Font size") }
                // The notice's font size is one of the on-screen notice's four sizes.
                ComboBox {
                    id: cbFontSize
                    objectName: "cbTimerFontSize"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    enabled: timers.currentFile !== ""
                    model: [qsTr("Small"), qsTr("Medium"), qsTr("Large"), qsTr("Extra large")]
                    currentIndex: { model; return timers.shownFontSize }
                    onActivated: function (i) { timers.shownFontSize = i; timers.set(timers.noticeFontSize, i) }
                }
                Label { text: qsTr("Notice before the alarm"); wrapMode: Text.WordWrap; Layout.maximumWidth: 160 }
                TimerNumber { id: sbLeadMinutes; objectName: "sbTimerLeadMinutes"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.leadMinutes, value); to: 59 }
                TimerNumber { id: sbLeadSeconds; objectName: "sbTimerLeadSeconds"; enabled: timers.currentFile !== ""; onValueModified: timers.set(timers.leadSeconds, value); to: 59 }
                Item { width: 1 }
                Label { text: qsTr("min") }
                Label { text: qsTr("s") }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
