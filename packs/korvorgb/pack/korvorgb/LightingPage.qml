import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The lighting of the current profile: the effect with its light level, speed and direction,
// thirteen LED colours with five preset palettes, the logo mode and whether the user's own
// colours are in use.
Item {
    id: page
    property var host: null
    // LED 1..13; 0 picks every LED at once.
    property int currentLed: 1
    property int lastKey: -1
    readonly property var effects: [qsTr("Off"), qsTr("Static"), qsTr("Breathing"), qsTr("Colour cycle"),
                                    qsTr("Wave"), qsTr("Reactive"), qsTr("Flash"), qsTr("Ripple"), qsTr("Neon"),
                                    qsTr("Spectrum")]
    visible: false

    function load_SomeGarbage_Korvo() {}

    function loadLogo() {
        if (!host)
            return
        var m = host.getLedModel()
        cbEffect.currentIndex = m[0]
        sliderLight.value = m[1]
        cbSpeed.currentIndex = m[2]
        cbDirection.currentIndex = m[3]
        cbLogoMode.currentIndex = host.getLogoMode()
        chbCustom.checked = host.getIsUsingCustomizedColor()
        loadColours()
    }

    function loadColours() {
        if (!host)
            return
        var seq = host.getLedColorSequence()
        for (var i = 0; i < leds.count && 3 * i + 2 < seq.length; ++i)
            leds.itemAt(i).colour = Qt.rgba(seq[3 * i] / 255, seq[3 * i + 1] / 255, seq[3 * i + 2] / 255, 1)
        if (currentLed >= 1) {
            var c = host.getLedColor(currentLed)
            sliderRed.value = c[0]
            sliderGreen.value = c[1]
            sliderBlue.value = c[2]
        }
    }

    // The program applies unsaved changes: the user's own colours go back to the mouse.
    function saveLedColor() {
        if (host && chbCustom.checked)
            host.setCustomLedColor()
    }

    // The mouse's on-the-fly recording flashes the page's key marks.
    function onKeyPress(key) { lastKey = key }

    function sendModel() {
        if (host)
            host.setLedModel(cbEffect.currentIndex, Math.round(sliderLight.value), cbSpeed.currentIndex,
                             cbDirection.currentIndex)
    }

    function sendColour(led) {
        if (!host)
            return
        host.setLedColor(led, Math.round(sliderRed.value), Math.round(sliderGreen.value), Math.round(sliderBlue.value))
        loadColours()
    }

    function preset(which) {
        if (!host)
            return
        if (which === 0) host.setLedColorByDefaultSequence()
        else if (which === 1) host.setLedColorByDefaultGlory()
        else if (which === 2) host.setLedColorByDefaultZaruze()
        else if (which === 3) host.setLedColorByDefaultDoubleRainbow()
        else if (which === 4) host.setLedColorByDefaultAurora()
        loadColours()
    }

    onVisibleChanged: if (visible) loadLogo()

    component Channel: Slider {
        from: 0; to: 255; stepSize: 1
        Layout.preferredWidth: 260
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true

        ColumnLayout {
            id: column
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8

            Label { text: qsTr("Lighting"); font.pixelSize: 20; font.bold: true }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Label { text: qsTr("Effect") }
                ComboBox { id: cbEffect; objectName: "cbEffect"; Layout.preferredWidth: 220; model: page.effects; onActivated: page.sendModel() }
                Label { text: qsTr("Light level") }
                // The factory level is 50: the level runs to 100, and a narrower slider would show
                // (and send back with every effect change) a level the mouse does not hold.
                Slider { id: sliderLight; objectName: "sliderLight"; from: 0; to: 100; stepSize: 1; Layout.preferredWidth: 220; onMoved: page.sendModel() }
                Label { text: qsTr("Speed") }
                ComboBox { id: cbSpeed; objectName: "cbSpeed"; Layout.preferredWidth: 220; model: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]; onActivated: page.sendModel() }
                Label { text: qsTr("Direction") }
                ComboBox { id: cbDirection; objectName: "cbDirection"; Layout.preferredWidth: 220; model: [qsTr("Forward"), qsTr("Backward")]; onActivated: page.sendModel() }
                Label { text: qsTr("Logo") }
                ComboBox {
                    id: cbLogoMode
                    objectName: "cbLogoMode"
                    Layout.preferredWidth: 220
                    // Mode 4 writes mode 2's bytes and reads back as 2: offered, it would jump
                    // back to "Always on", so the page offers the four the mouse tells apart.
                    model: [qsTr("Off"), qsTr("Breathing"), qsTr("Always on"), qsTr("Flashing")]
                    onActivated: function (index) { if (page.host) page.host.setLogoMode(index) }
                }
            }

            Label { text: qsTr("Colours"); font.pixelSize: 16; font.bold: true }
            RowLayout {
                spacing: 4
                Repeater {
                    id: leds
                    model: 13
                    delegate: Rectangle {
                        property color colour: "black"
                        objectName: "led" + (index + 1)
                        width: 32; height: 32
                        color: colour
                        border.width: page.currentLed === index + 1 ? 3 : 1
                        border.color: "steelblue"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: { page.currentLed = index + 1; page.loadColours() }
                        }
                    }
                }
            }
            GridLayout {
                columns: 3
                columnSpacing: 12
                Label { text: qsTr("Red") }
                Channel { id: sliderRed; objectName: "sliderLedRed" }
                Label { text: Math.round(sliderRed.value) }
                Label { text: qsTr("Green") }
                Channel { id: sliderGreen; objectName: "sliderLedGreen" }
                Label { text: Math.round(sliderGreen.value) }
                Label { text: qsTr("Blue") }
                Channel { id: sliderBlue; objectName: "sliderLedBlue" }
                Label { text: Math.round(sliderBlue.value) }
            }
            RowLayout {
                spacing: 12
                Rectangle {
                    objectName: "ledPreview"
                    width: 64; height: 32; radius: 4
                    border.color: "#606060"
                    color: Qt.rgba(sliderRed.value / 255, sliderGreen.value / 255, sliderBlue.value / 255, 1)
                }
                Button { objectName: "btnApplyLedColour"; text: qsTr("Colour this LED"); onClicked: page.sendColour(page.currentLed) }
                Button { objectName: "btnApplyAllLedColour"; text: qsTr("Colour every LED"); onClicked: page.sendColour(0) }
                CheckBox {
                    id: chbCustom
                    objectName: "chbCustomColours"
                    text: qsTr("Own colours")
                    // Own colours count once the mouse took them; a refusal has the page read
                    // the flag back as it was.
                    onToggled: {
                        if (!page.host)
                            return
                        if (checked && !page.host.setCustomLedColor()) {
                            checked = page.host.getIsUsingCustomizedColor()
                            return
                        }
                        page.host.setIsUsingCustomizedColor(checked)
                        if (checked)
                            page.loadColours()
                    }
                }
            }
            RowLayout {
                spacing: 6
                Label { text: qsTr("Presets") }
                Repeater {
                    id: presetNames
                    // The buttons stay through a change of language, which gives them new words.
                    readonly property var words: [qsTr("Sequence"), qsTr("Glory"), qsTr("Zaruze"), qsTr("Double rainbow"),
                                                  qsTr("Aurora")]
                    model: 5
                    delegate: Button {
                        objectName: "btnLedPreset" + index
                        text: presetNames.words[index]
                        onClicked: page.preset(index)
                    }
                }
            }
        }
    }
}
