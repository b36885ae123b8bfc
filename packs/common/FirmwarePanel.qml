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
        var fw = host.checkFWVersion()
        if (fw !== "")
            newestFirmware = fw
        var program = host.checkKelmVersion()
        if (program !== "")
            newestProgram = program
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
        Label { objectName: "txtNewestFirmware"; text: panel.newestFirmware !== "" ? panel.newestFirmware : qsTr("not known yet"); font.bold: true }
        Button {
            objectName: "btnUpdateFirmware"
            text: qsTr("Update firmware")
            onClicked: if (panel.host) panel.host.updateFW()
        }

        Label { text: qsTr("Newest program") }
        Label { objectName: "txtNewestProgram"; text: panel.newestProgram !== "" ? panel.newestProgram : qsTr("not known yet"); font.bold: true }
        Button {
            objectName: "btnUpdateProgram"
            text: qsTr("Check for a program update")
            onClicked: if (panel.host) panel.host.updateKelm()
        }

        Label { text: qsTr("Interface pages"); visible: btnCheckPack.visible }
        Item { width: 1; visible: btnCheckPack.visible }
        Button {
            id: btnCheckPack
            visible: panel.host !== null && typeof panel.host.autoCheckQrsVersion === "function"
            objectName: "btnCheckPack"
            text: qsTr("Check for new pages")
            onClicked: if (panel.host) panel.host.autoCheckQrsVersion()
        }

        Button {
            objectName: "btnCheckVersions"
            text: qsTr("Look online")
            onClicked: panel.lookOnline()
        }
    }
}
