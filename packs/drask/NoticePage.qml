import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Sound and timer notices of a key: a sound played, or a countdown started, when it is pressed.
Item {
    id: page
    property int keyId: 0
    visible: false

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function load() {
        var w = dw()
        if (!w)
            return
        var n = w.getNotifier(keyId)
        if (n.length < 7)
            return
        chbSound.checked = n[0]
        fbNASound.currentFile = n[1]
        chbTimer.checked = n[4]
        fbNATimer.currentFile = n[5]
    }

    function store() {
        var w = dw()
        if (w)
            w.setNotifier(keyId, [chbSound.checked, fbNASound.currentFile, 0, false, chbTimer.checked,
                                  fbNATimer.currentFile, 0])
    }

    onVisibleChanged: if (visible) load()

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 2
        columnSpacing: 16
        rowSpacing: 8

        Label { text: qsTr("Notices"); font.pixelSize: 20; font.bold: true; color: "white"; Layout.columnSpan: 2 }
        Label { text: qsTr("Button"); color: "white" }
        ComboBox {
            objectName: "cbNoticeKey"
            model: [qsTr("Button 1"), qsTr("Button 2"), qsTr("Button 3"), qsTr("Button 4"),
                    qsTr("Button 5"), qsTr("Button 6"), qsTr("Button 7"), qsTr("Button 8")]
            onActivated: function (index) { page.keyId = index; page.load() }
        }
        CheckBox { id: chbSound; objectName: "chbSoundNotice"; text: qsTr("Play a sound"); onToggled: page.store() }
        CheckBox { id: chbTimer; objectName: "chbTimerNotice"; text: qsTr("Start a timer"); onToggled: page.store() }
        FileBrowser {
            id: fbNASound
            objectName: "fbNASound"
            Layout.fillWidth: true
            Layout.fillHeight: true
            nameFilters: ["*.wav", "*.mp3"]
            onFileChosen: page.store()
        }
        FileBrowser {
            id: fbNATimer
            objectName: "fbNATimer"
            Layout.fillWidth: true
            Layout.fillHeight: true
            nameFilters: ["*.ini"]
            onFileChosen: page.store()
        }
        Label { text: qsTr("Timer alarm sounds"); color: "white" }
        Label { text: qsTr("Timer files"); color: "white" }
        FileBrowser { objectName: "fbTSAlarmFile"; Layout.fillWidth: true; Layout.preferredHeight: 120; nameFilters: ["*.wav", "*.mp3"] }
        FileBrowser { objectName: "fbTSTimer"; Layout.fillWidth: true; Layout.preferredHeight: 120; nameFilters: ["*.ini"] }
    }
}
