import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common"

// The keyboard's own options: its keyboard mode, which the keyboard takes only after it was
// plugged in again, and the keys the statistics count when they count designated keys only.
Item {
    id: options
    property var host: null
    property var keys: []
    property var designated: ({})

    function load() {
        if (!host)
            return
        cbKeyboardMode.currentIndex = host.getKeyboardMode()
        cbStatisticsKeys.currentIndex = host.getMuscleMemoryKeyMode()
        var d = {}
        for (var i = 0; i < keys.length; ++i)
            d[keys[i].index] = host.getDesignateKey(keys[i].usage) ? 4 : 0
        designated = d
    }

    function toggle(index) {
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].index !== index)
                continue
            var on = !host.getDesignateKey(keys[i].usage)
            host.setDesignateKey(keys[i].usage, on)
            var d = Object.assign({}, designated)
            d[index] = on ? 4 : 0
            designated = d
        }
    }

    onHostChanged: if (host) keys = host.pageKeys()
    Component.onCompleted: if (host) keys = host.pageKeys()
    onVisibleChanged: if (visible) load()

    // Where the options end: a page may place more below them.
    readonly property real contentBottom: optionsColumn.y + optionsColumn.implicitHeight

    ColumnLayout {
        id: optionsColumn
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Label { text: qsTr("Keyboard"); font.pixelSize: 20; font.bold: true }
        RowLayout {
            spacing: 12
            Label { text: qsTr("Keyboard mode (the keyboard starts again when it changes)") }
            ComboBox {
                id: cbKeyboardMode
                objectName: "cbKeyboardMode"
                Layout.preferredWidth: 200
                model: [qsTr("First mode"), qsTr("Second mode")]
                onActivated: function (index) {
                    if (!options.host)
                        return
                    options.host.setKeyboardMode(index)
                    // Refused or not, the page shows what the keyboard has.
                    currentIndex = options.host.getKeyboardMode()
                }
            }
        }
        Label {
            text: qsTr("The keyboard takes a new mode once it is unplugged and plugged in again.")
            font.pixelSize: 11
        }

        RowLayout {
            spacing: 12
            Label { text: qsTr("Statistics count") }
            ComboBox {
                id: cbStatisticsKeys
                objectName: "cbStatisticsKeys"
                Layout.preferredWidth: 200
                model: [qsTr("all keys"), qsTr("the designated keys")]
                onActivated: function (index) { if (options.host) options.host.setMuscleMemoryKeyMode(index) }
            }
        }
        Label { text: qsTr("Click a key to designate it or to take it back (blue dot: designated).") }
        KeyboardPicture {
            objectName: "designatedKeys"
            Layout.fillWidth: true
            Layout.preferredHeight: 260
            keys: options.keys
            marks: options.designated
            onKeyClicked: function (index) { options.toggle(index) }
        }
        Item { Layout.fillHeight: true }
    }
}
