import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Firmware and versions: the device's firmware, the newest one known online with the update,
// the program's version with its update check, and the interface pack's check. The first
// firmware check starts once the page is up; it offers the update itself when there is one.
Item {
    id: panel
    property var host: null
    property string newestFirmware: ""
    property string newestProgram: ""
    // Why a newest version is not known, once the answer is that none will come.
    property string firmwareWhy: ""
    property string programWhy: ""
    // The last program-update check failed (programWhy says why); cleared when another starts.
    property bool programCheckFailed: false
    property bool checksStarted: false

    function startChecks() {
        if (!host || checksStarted)
            return
        checksStarted = true
        // A window may keep either check to itself.
        if (typeof host.autoCheckFWVersion === "function")
            host.autoCheckFWVersion()
        if (typeof host.autoCheckQrsVersion === "function")
            host.autoCheckQrsVersion()
    }

    function load() {
        if (host)
            txtFirmware.text = host.getFWVersion()
    }

    // Each online version is handed out once, and the automatic check waits for it too: the
    // page takes it only when asked, and keeps what came.
    function lookOnline() {
        if (!host)
            return
        load()
        firmwareWhy = ""
        programWhy = ""
        programCheckFailed = false
        var fw = host.checkFWVersion()
        if (fw !== "")
            newestFirmware = fw
        var program = host.checkKelmVersion()
        if (program !== "")
            newestProgram = program
        answers.tries = 0
        answers.restart()
    }

    // The lists asked for above arrive later: looked at a few times, never asked for again.
    Timer {
        id: answers
        property int tries: 0
        interval: 300
        repeat: true
        onTriggered: {
            if (!panel.host || ++tries > 20) {
                stop()
                return
            }
            var waiting = false
            if (panel.newestFirmware === "" && panel.firmwareWhy === "") {
                panel.firmwareWhy = panel.host.firmwareCheckEnd()
                if (panel.firmwareWhy === "") {
                    var fw = panel.host.checkFWVersion()
                    if (fw !== "")
                        panel.newestFirmware = fw
                    else
                        waiting = true
                }
            }
            if (panel.newestProgram === "" && panel.programWhy === "") {
                panel.programWhy = panel.host.kelmVersionCheckEnd()
                if (panel.programWhy === "") {
                    var program = panel.host.checkKelmVersion()
                    if (program !== "")
                        panel.newestProgram = program
                    else
                        waiting = true
                }
            }
            if (!waiting)
                stop()
        }
    }

    // The warning about other devices comes only when there is firmware to update to: a list
    // that did not come, or names nothing for the device, is said at once.
    function updateFirmware() {
        if (!host)
            return
        var why = newestFirmware === "" ? host.firmwareCheckEnd() : ""
        if (why !== "") {
            firmwareWhy = why
            host.tell(qsTr("There is no firmware to update to: %1").arg(why))
            return
        }
        host.updateFW()
    }

    // The answer may take a while without a network: the page says at once that it looks.
    function updateProgram() {
        programCheckFailed = false
        if (host && host.updateKelm())
            host.tell(qsTr("Looking online for a newer version of the program..."))
    }

    // The window calls this when the update check ends, before its answer box shows.
    function programCheckEnded(version, why) {
        if (version !== "")
            newestProgram = version
        programCheckFailed = why !== ""
        if (why !== "")
            programWhy = why
    }

    // Why texts came in the words of their time: after a language switch they are asked again.
    Connections {
        target: panel.host
        ignoreUnknownSignals: true
        function onLanguageChanged() {
            if (!panel.host)
                return
            if (panel.firmwareWhy !== "") {
                var fw = panel.host.firmwareCheckEnd()
                if (fw !== "")
                    panel.firmwareWhy = fw
            }
            if (panel.programWhy !== "") {
                var program = panel.host.kelmVersionCheckEnd()
                if (program !== "")
                    panel.programWhy = program
            }
        }
    }

    onHostChanged: if (host) Qt.callLater(startChecks)
    Component.onCompleted: if (host) Qt.callLater(startChecks)
    onVisibleChanged: if (visible) load()

    GridLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        columns: 3
        columnSpacing: 16
        rowSpacing: 10

        Label { text: qsTr("Firmware and updates"); font.pixelSize: 20; font.bold: true; Layout.columnSpan: 3 }

        Label { text: qsTr("Firmware in the device") }
        Label { id: txtFirmware; objectName: "txtFirmwareVersion"; font.bold: true }
        Item { width: 1 }

        Label { text: qsTr("Newest firmware") }
        Label { objectName: "txtNewestFirmware"; Layout.fillWidth: true; text: panel.newestFirmware !== "" ? panel.newestFirmware : panel.firmwareWhy !== "" ? panel.firmwareWhy : qsTr("not known yet"); font.bold: true; wrapMode: Text.Wrap }
        Button {
            objectName: "btnUpdateFirmware"
            text: qsTr("Update firmware")
            onClicked: panel.updateFirmware()
        }

        Label { text: qsTr("Newest program") }
        Label { objectName: "txtNewestProgram"; Layout.fillWidth: true; text: panel.programCheckFailed ? qsTr("The check failed. %1").arg(panel.programWhy) : panel.newestProgram !== "" ? panel.newestProgram : panel.programWhy !== "" ? panel.programWhy : qsTr("not known yet"); font.bold: true; wrapMode: Text.Wrap }
        Button {
            objectName: "btnUpdateProgram"
            text: qsTr("Check for a program update")
            onClicked: panel.updateProgram()
        }

        Label { text: qsTr("Interface pages"); visible: btnCheckPack.visible }
        Item { width: 1; visible: btnCheckPack.visible }
        Button {
            id: btnCheckPack
            visible: panel.host !== null && typeof panel.host.hasPageCheck === "function" && panel.host.hasPageCheck()
            objectName: "btnCheckPack"
            text: qsTr("Check for new pages")
            onClicked: if (panel.host) panel.host.checkForNewPages()
        }

        Button {
            objectName: "btnCheckVersions"
            text: qsTr("Look online")
            onClicked: panel.lookOnline()
        }
    }
}
