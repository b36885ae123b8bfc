import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Usage statistics read from the device while the page is shown, their reset, and the login
// to the statistics service with the record it sends back. The window stops
// "timerMuscleMemory" when the device cannot be read, and calls update(record) and logout()
// on "pageAgonix".
Item {
    id: stats
    property var host: null
    // One label per value of the device's list, in list order; values without a label are
    // not shown.
    property var labels: []
    property var values: []
    // Which values are distances, shown in the chosen unit.
    property var distanceRows: []
    property int scaleIndex: 0
    property bool autoLoginTried: false
    // Devices without the statistics service leave its login out.
    property bool hasService: true

    function refresh() {
        if (!host)
            return
        values = host.muscleMemory()
        host.writeMuscleMemory()
    }

    function shown(i) {
        if (i >= values.length)
            return ""
        var v = Number(values[i])
        if (distanceRows.indexOf(i) >= 0 && scaleIndex === 1)
            return (v * 0.6214).toFixed(1)
        return String(v)
    }

    function load() {
        if (!host)
            return
        scaleIndex = host.getMeasurementScaleCurrentIndex()
        cbScale.currentIndex = scaleIndex
        var s = hasService ? host.getAgonixSettings() : []
        if (s.length >= 4) {
            chbRemember.checked = s[0]
            chbAutoLogin.checked = s[1]
            tfAccount.text = s[2]
            tfPassword.text = s[3]
            if (s[1] && !autoLoginTried && s[2] !== "" && s[3] !== "") {
                autoLoginTried = true
                pageAgonix.login()
            }
        }
        refresh()
    }

    // Shown, the page asks the device every second; the window stops this when the device
    // cannot be read, until the page is shown again.
    onVisibleChanged: {
        timerMuscleMemory.running = visible
        if (visible)
            load()
    }

    Timer {
        id: timerMuscleMemory
        objectName: "timerMuscleMemory"
        interval: 1000
        repeat: true
        onTriggered: stats.refresh()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                Label { text: qsTr("Statistics"); font.pixelSize: 20; font.bold: true; Layout.fillWidth: true }
                Label { text: qsTr("Distance in") }
                ComboBox {
                    id: cbScale
                    objectName: "cbMeasurementScale"
                    model: [qsTr("kilometres"), qsTr("miles")]
                    onActivated: function (index) {
                        stats.scaleIndex = index
                        if (stats.host)
                            stats.host.setMeasurementScaleCurrentIndex(index)
                    }
                }
            }
            // As tall as the list, so the button below stays next to it.
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumHeight: contentHeight
                clip: true
                GridLayout {
                    columns: 2
                    columnSpacing: 24
                    rowSpacing: 2
                    Repeater {
                        model: stats.labels.length * 2
                        delegate: Label {
                            readonly property int row: Math.floor(index / 2)
                            objectName: index % 2 ? "txtStat" + row : ""
                            visible: stats.labels[row] !== ""
                            text: index % 2 ? stats.shown(row) : stats.labels[row]
                            font.bold: index % 2 === 1
                        }
                    }
                }
            }
            Button {
                objectName: "btnResetStats"
                text: qsTr("Start counting again")
                onClicked: {
                    if (!stats.host)
                        return
                    stats.host.resetStats()
                    stats.refresh()
                }
            }
            Item { Layout.fillHeight: true }
        }

        ColumnLayout {
            id: pageAgonix
            objectName: "pageAgonix"
            visible: stats.hasService
            Layout.preferredWidth: 300
            Layout.fillHeight: true
            property bool loggedIn: false
            property var record: []

            function login() {
                if (!stats.host)
                    return
                if (tfAccount.text === "" || tfPassword.text === "") {
                    stats.host.loginFailedAgonixPage()
                    return
                }
                stats.host.loginAgonix(tfAccount.text, tfPassword.text)
            }
            function update(newRecord) {
                record = newRecord
                loggedIn = true
            }
            function logout() {
                loggedIn = false
                record = []
            }

            Label { text: qsTr("Statistics service"); font.pixelSize: 16; font.bold: true }
            TextField { id: tfAccount; objectName: "tfAgonixAccount"; Layout.fillWidth: true; placeholderText: qsTr("Account"); enabled: !pageAgonix.loggedIn }
            TextField {
                id: tfPassword
                objectName: "tfAgonixPassword"
                Layout.fillWidth: true
                placeholderText: qsTr("Password")
                echoMode: TextInput.Password
                enabled: !pageAgonix.loggedIn
            }
            CheckBox {
                id: chbRemember
                objectName: "chbAgonixRememberMe"
                text: qsTr("Remember me")
                onToggled: if (stats.host) stats.host.setAgonixRememberMe(checked)
            }
            CheckBox {
                id: chbAutoLogin
                objectName: "chbAgonixAutoLogin"
                text: qsTr("Log in automatically")
                onToggled: if (stats.host) stats.host.setAgonixAutoLogin(checked)
            }
            RowLayout {
                Button { objectName: "btnAgonixLogin"; text: qsTr("Log in"); enabled: !pageAgonix.loggedIn; onClicked: pageAgonix.login() }
                Button {
                    objectName: "btnAgonixLogout"
                    text: qsTr("Log out")
                    enabled: pageAgonix.loggedIn
                    onClicked: if (stats.host) stats.host.logoutAgonix()
                }
            }
            Label {
                objectName: "txtAgonixRecord"
                visible: pageAgonix.loggedIn
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: pageAgonix.record.length > 3
                      ? qsTr("%1: level %2, %3 points").arg(pageAgonix.record[2]).arg(pageAgonix.record[3]).arg(pageAgonix.record[4])
                      : ""
            }
            Item { Layout.fillHeight: true }
        }
    }
}
