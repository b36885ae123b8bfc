import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common"

// The keyboard's key statistics: the summary figures and the press count of every counted key,
// read from the keyboard every second while the page is shown. What the keyboard did not answer
// reads "unavailable" (at first "reading" until the keyboard had the time to answer). The
// statistics count all keys or only the keys designated on the keyboard options page; the
// distance choice gives the travel and the spread in metric or imperial units. The window
// stops "timerMuscleMemory" when the keyboard cannot be read.
Item {
    id: stats
    property var host: null
    property var values: []
    // Names of the key codes, from the page's key list; codes without one get a name of their
    // own below.
    property var names: ({})
    property int scaleIndex: 0
    property int keyMode: 0
    property var designated: ({})
    // True from the first refresh after the keyboard was asked for its counters.
    property bool answered: false

    // The key codes the keyboard counts: the main keys with the modifiers, then the extra keys.
    readonly property var countedCodes: {
        var codes = []
        for (var c = 0x04; c <= 0x65; ++c)
            codes.push(c)
        for (c = 0xE0; c <= 0xE7; ++c)
            codes.push(c)
        for (c = 0xA0; c <= 0xA8; ++c)
            codes.push(c)
        return codes
    }
    readonly property var shownCodes: {
        if (keyMode !== 1)
            return countedCodes
        var codes = []
        for (var i = 0; i < countedCodes.length; ++i) {
            if (designated[countedCodes[i]])
                codes.push(countedCodes[i])
        }
        return codes
    }

    function refresh() {
        if (!host)
            return
        answered = values.length > 0
        values = host.muscleMemory()
        host.writeMuscleMemory()
    }

    // A figure of the list, or nothing when the keyboard gave none (an empty value or a
    // counter that failed).
    function figure(i) {
        if (i >= values.length || values[i] === undefined || values[i] === null)
            return undefined
        var v = Number(values[i])
        if (isNaN(v) || (i >= 13 && v < 0))
            return undefined
        return v
    }

    function missing() {
        return answered ? qsTr("unavailable") : qsTr("reading")
    }

    function count(i) {
        var v = figure(i)
        return v === undefined ? missing() : String(v)
    }

    // Entry 5 is the fingers' travel in metres; entry 4 the widest spread in centimetres.
    function travel() {
        var v = figure(5)
        if (v === undefined)
            return missing()
        return scaleIndex === 1 ? qsTr("%1 miles").arg((v / 1609.344).toFixed(2))
                                : qsTr("%1 km").arg((v / 1000).toFixed(2))
    }

    function spread() {
        var v = figure(4)
        if (v === undefined)
            return missing()
        return scaleIndex === 1 ? qsTr("%1 in").arg((v / 2.54).toFixed(1)) : qsTr("%1 cm").arg(v.toFixed(1))
    }

    function designatedPresses() {
        var total = 0
        for (var i = 0; i < shownCodes.length; ++i) {
            var v = figure(13 + shownCodes[i])
            if (v === undefined)
                return missing()
            total += v
        }
        return String(total)
    }

    function keyName(code) {
        if (names[code] !== undefined && names[code] !== "")
            return names[code]
        if (code === 0xE7)
            return qsTr("R-Win")
        if (code >= 0xA0 && code <= 0xA8)
            return qsTr("Extra key %1").arg(code - 0xA0 + 1)
        return qsTr("Key code %1").arg(code)
    }

    function load() {
        if (!host)
            return
        var keys = host.pageKeys()
        var n = {}
        for (var i = 0; i < keys.length; ++i) {
            if (n[keys[i].usage] === undefined)
                n[keys[i].usage] = keys[i].name
        }
        names = n
        scaleIndex = host.getMeasurementScaleCurrentIndex()
        cbScale.currentIndex = scaleIndex
        keyMode = host.getMuscleMemoryKeyMode()
        var d = {}
        for (i = 0; i < countedCodes.length; ++i)
            d[countedCodes[i]] = host.getDesignateKey(countedCodes[i])
        designated = d
        values = []
        answered = false
        refresh()
    }

    // Shown, the page asks the keyboard every second.
    onVisibleChanged: {
        timerMuscleMemory.running = visible
        if (visible)
            load()
        else if (host && typeof host.statisticsLeft === "function")
            host.statisticsLeft()
    }

    Timer {
        id: timerMuscleMemory
        objectName: "timerMuscleMemory"
        interval: 1000
        repeat: true
        onTriggered: stats.refresh()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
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

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 24

            GridLayout {
                Layout.alignment: Qt.AlignTop
                columns: 2
                columnSpacing: 16
                rowSpacing: 2
                Repeater {
                    id: figureNames
                    // In the order of the figures beside them. A new language gives the labels
                    // new words; a list of the words as the model would make them anew, inside
                    // a layout that is hidden then and goes on laying out the ones let go of.
                    readonly property var words: [qsTr("Key presses"), qsTr("Presses of the main keys"),
                        qsTr("Presses of the extra keys"), qsTr("Key presses since the last reset"),
                        qsTr("Main keys since the last reset"), qsTr("Extra keys since the last reset"),
                        qsTr("Travel of the fingers"), qsTr("Most keys held down at once"),
                        qsTr("Widest spread of keys held at once"), qsTr("Keyboard statistics byte 4"),
                        qsTr("Keyboard statistics byte 5"), qsTr("Keyboard statistics byte 7"),
                        qsTr("Key travel figure (twice the keyboard's byte)")]
                    model: 13
                    delegate: Label {
                        required property int index
                        text: figureNames.words[index]
                        Layout.row: index
                        Layout.column: 0
                    }
                }
                Repeater {
                    model: 13
                    delegate: Label {
                        required property int index
                        // In the order of the labels above.
                        readonly property var entry: [7, 8, 9, 10, 11, 12, 5, 3, 4, 1, 2, 6, 0][index]
                        objectName: "txtStat" + entry
                        font.bold: true
                        Layout.row: index
                        Layout.column: 1
                        text: entry === 5 ? stats.travel() : entry === 4 ? stats.spread() : stats.count(entry)
                    }
                }
                Label {
                    visible: stats.keyMode === 1
                    Layout.row: 13
                    Layout.column: 0
                    text: qsTr("Presses of the designated keys")
                }
                Label {
                    objectName: "txtDesignatedPresses"
                    visible: stats.keyMode === 1
                    Layout.row: 13
                    Layout.column: 1
                    font.bold: true
                    text: stats.designatedPresses()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label {
                    text: stats.keyMode === 1 ? qsTr("Presses of each designated key") : qsTr("Presses of each key")
                    font.bold: true
                }
                Label {
                    visible: stats.keyMode === 1 && stats.shownCodes.length === 0
                    text: qsTr("No key is designated: choose them on the Keyboard page.")
                }
                ListView {
                    id: perKey
                    objectName: "listKeyCounts"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: stats.shownCodes
                    ScrollBar.vertical: ScrollBar {}
                    delegate: RowLayout {
                        required property var modelData
                        width: perKey.width
                        Label { text: stats.keyName(modelData); Layout.fillWidth: true }
                        Label {
                            objectName: "txtKeyCount" + modelData
                            text: stats.count(13 + modelData)
                            font.bold: true
                            Layout.rightMargin: 12
                        }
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
    }
}
