import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../common"

// The keyboard's lighting: the effect of the current profile with its speed, light and
// direction, its colour, and the five per-key pictures the keyboard keeps. The keyboard holds
// all of it; the page reads it when shown and when the keyboard reports its profile. A colour
// picked but not sent yet makes the page modified; applyLedColor sends it.
Item {
    id: lighting
    property var host: null
    property var keys: []
    property int pictureCount: 5
    property bool isModified: false
    // The chosen picture's 512 values: per key position a zero, then red, green, blue.
    property var picture: []
    property bool pictureModified: false
    // The picture the page shows, and whether the keyboard refused something while it was read.
    property int shownPicture: 0
    property bool refused: false
    property string lastKey: ""
    readonly property var swatches: ["#ff0000", "#ff8000", "#ffff00", "#00ff00", "#00ffff", "#0000ff", "#8000ff", "#ff00ff", "#ffffff", "#000000"]

    function hex(v) { return (v < 16 ? "0" : "") + v.toString(16) }
    function rgbText(r, g, b) { return "#" + hex(r) + hex(g) + hex(b) }

    // Key index -> colour of the chosen picture.
    readonly property var keyColours: {
        var c = {}
        if (picture.length < 512)
            return c
        for (var i = 0; i < keys.length; ++i) {
            var k = keys[i].index
            c[k] = rgbText(picture[k * 4 + 1], picture[k * 4 + 2], picture[k * 4 + 3])
        }
        return c
    }

    function load() {
        if (!host)
            return
        var model = host.getLedModel()
        cbEffect.currentIndex = model[0]
        sbSpeed.value = model[1]
        sbLight.value = model[2]
        sbDirection.value = model[3]
        var colour = host.getLedColor()
        sliderRed.value = colour[0]
        sliderGreen.value = colour[1]
        sliderBlue.value = colour[2]
        isModified = false
    }

    // The keyboard reported its current profile again.
    function load_SomeGarbage_FromKelm() {
        load()
    }

    function applyLedColor() {
        if (!host || !isModified)
            return
        host.setLedColor(Math.round(sliderRed.value), Math.round(sliderGreen.value), Math.round(sliderBlue.value))
        isModified = false
    }

    function sendModel() {
        if (host)
            host.setLedModel(cbEffect.currentIndex, sbSpeed.value, sbLight.value, sbDirection.value)
    }

    // A key went up on the keyboard.
    function onKeyPress(key) {
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].index === key) {
                lastKey = keys[i].name
                return
            }
        }
        lastKey = String(key)
    }

    function readPicture() {
        if (!host)
            return
        refused = false
        var values = host.getUserPicture(cbPicture.currentIndex)
        // A picture the keyboard did not give leaves the one shown, and its choice.
        if (refused) {
            cbPicture.currentIndex = shownPicture
            return
        }
        picture = values
        shownPicture = cbPicture.currentIndex
        pictureModified = false
    }

    Connections {
        target: lighting.host
        ignoreUnknownSignals: true
        function onNotTaken() { lighting.refused = true }
    }

    // A picture from a file or a default one; it reaches the keyboard with "Write".
    function loadPictureFromFile(values) {
        var p = []
        for (var i = 0; i < 512; ++i)
            p.push(values && i < values.length ? Number(values[i]) : 0)
        picture = p
        pictureModified = true
    }

    function paint(key) {
        if (picture.length < 512)
            return
        var p = picture.slice()
        p[key * 4] = 0
        p[key * 4 + 1] = Math.round(sliderRed.value)
        p[key * 4 + 2] = Math.round(sliderGreen.value)
        p[key * 4 + 3] = Math.round(sliderBlue.value)
        picture = p
        pictureModified = true
    }

    function writePicture() {
        if (!host || picture.length < 512)
            return
        // A picture the keyboard did not take stays to be written.
        if (host.setUserPicture(cbPicture.currentIndex, picture))
            pictureModified = false
    }

    function pick(colour) {
        sliderRed.value = Math.round(colour.r * 255)
        sliderGreen.value = Math.round(colour.g * 255)
        sliderBlue.value = Math.round(colour.b * 255)
        isModified = true
    }

    onHostChanged: if (host) keys = host.pageKeys()
    Component.onCompleted: if (host) keys = host.pageKeys()
    onVisibleChanged: if (visible) { load(); readPicture() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Label { text: qsTr("Lighting"); font.pixelSize: 20; font.bold: true }

        RowLayout {
            spacing: 10
            Label { text: qsTr("Effect") }
            ComboBox {
                id: cbEffect
                objectName: "cbLedEffect"
                Layout.preferredWidth: 140
                model: {
                    var l = []
                    for (var i = 0; i < 16; ++i)
                        l.push(qsTr("Effect %1").arg(i))
                    return l
                }
                onActivated: lighting.sendModel()
            }
            Label { text: qsTr("Speed") }
            SpinBox { id: sbSpeed; objectName: "sbLedSpeed"; editable: true; from: 0; to: 15; onValueModified: lighting.sendModel() }
            Label { text: qsTr("Light") }
            SpinBox { id: sbLight; objectName: "sbLedLight"; editable: true; from: 0; to: 15; onValueModified: lighting.sendModel() }
            Label { text: qsTr("Direction") }
            SpinBox { id: sbDirection; objectName: "sbLedDirection"; editable: true; from: 0; to: 15; onValueModified: lighting.sendModel() }
        }

        RowLayout {
            spacing: 10
            Rectangle {
                objectName: "ledColourSample"
                width: 48; height: 48; radius: 4
                border.color: "#606060"
                color: Qt.rgba(sliderRed.value / 255, sliderGreen.value / 255, sliderBlue.value / 255, 1)
            }
            GridLayout {
                columns: 3
                rowSpacing: 0
                Label { text: qsTr("Red") }
                Slider { id: sliderRed; objectName: "sliderRed"; from: 0; to: 255; stepSize: 1; Layout.preferredWidth: 200; onMoved: lighting.isModified = true }
                Label { text: Math.round(sliderRed.value) }
                Label { text: qsTr("Green") }
                Slider { id: sliderGreen; objectName: "sliderGreen"; from: 0; to: 255; stepSize: 1; Layout.preferredWidth: 200; onMoved: lighting.isModified = true }
                Label { text: Math.round(sliderGreen.value) }
                Label { text: qsTr("Blue") }
                Slider { id: sliderBlue; objectName: "sliderBlue"; from: 0; to: 255; stepSize: 1; Layout.preferredWidth: 200; onMoved: lighting.isModified = true }
                Label { text: Math.round(sliderBlue.value) }
            }
            GridLayout {
                columns: 5
                Repeater {
                    model: lighting.swatches
                    delegate: Rectangle {
                        objectName: "swatch" + index
                        width: 24; height: 24; radius: 3
                        color: modelData
                        border.color: "#606060"
                        MouseArea { anchors.fill: parent; onClicked: lighting.pick(parent.color) }
                    }
                }
            }
            Button {
                objectName: "btnApplyColour"
                text: qsTr("Apply colour")
                enabled: lighting.isModified
                onClicked: lighting.applyLedColor()
            }
        }

        RowLayout {
            spacing: 8
            Label { text: qsTr("Picture") }
            ComboBox {
                id: cbPicture
                objectName: "cbPicture"
                Layout.preferredWidth: 120
                model: {
                    var l = []
                    for (var i = 1; i <= lighting.pictureCount; ++i)
                        l.push(qsTr("Picture %1").arg(i))
                    return l
                }
                onActivated: lighting.readPicture()
            }
            Button { objectName: "btnReadPicture"; text: qsTr("Read"); onClicked: lighting.readPicture() }
            Button {
                objectName: "btnWritePicture"
                text: qsTr("Write")
                enabled: lighting.pictureModified
                onClicked: lighting.writePicture()
            }
            Button {
                objectName: "btnPictureDefault"
                text: qsTr("Default")
                onClicked: if (lighting.host) lighting.host.pictureReset(cbPicture.currentIndex + 1)
            }
            Button {
                objectName: "btnLoadPicture"
                text: qsTr("Open...")
                onClicked: if (lighting.host) lighting.host.loadUserPictureFromFile()
            }
            Button {
                objectName: "btnSavePicture"
                text: qsTr("Save as...")
                enabled: lighting.picture.length >= 512
                onClicked: if (lighting.host) lighting.host.saveUserPictureToFile(lighting.picture)
            }
            Item { Layout.fillWidth: true }
            Label { objectName: "txtLastKey"; text: lighting.lastKey !== "" ? qsTr("Key pressed: %1").arg(lighting.lastKey) : "" }
        }
        Label { text: qsTr("Click a key to paint it in the colour above."); font.pixelSize: 11 }

        KeyboardPicture {
            objectName: "pictureKeys"
            Layout.fillWidth: true
            Layout.fillHeight: true
            keys: lighting.keys
            keyColours: lighting.keyColours
            onKeyClicked: function (index) { lighting.paint(index) }
        }
    }
}
