import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../common"

// The lighting of the current profile: effect with its speed or light level, seven colours,
// the lighting power and the DPI LEDs (speed, a colour per DPI stage, power).
Item {
    id: page
    property var host: null
    property int currentColour: 0
    property int lastKey: -1
    property int stageCount: 6
    readonly property var effects: [qsTr("Off"), qsTr("Static"), qsTr("Breathing"), qsTr("Colour cycle"),
                                    qsTr("Wave"), qsTr("Reactive"), qsTr("Flash"), qsTr("Ripple"), qsTr("Neon"),
                                    qsTr("Spectrum")]
    visible: false

    function load_SomeGarbage_Korvo() {}

    // What the mouse keeps beside each effect: the light level of the static effect, the speed
    // of the others but reactive and flash, the variant of off, breathing, ripple and neon.
    function keepsLight(effect) { return effect === 1 }
    function keepsSpeed(effect) { return [1, 5, 6].indexOf(effect) < 0 }
    function keepsOption(effect) { return [0, 2, 7, 8].indexOf(effect) >= 0 }

    // The effect and its values as the mouse holds them.
    function loadModel() {
        var m = host.getLedModel()
        cbEffect.currentIndex = m[0]
        sliderLight.value = m[1]
        cbSpeed.currentIndex = m[2]
        chbOption.checked = m[3] !== 0
    }

    function loadLogo() {
        if (!host)
            return
        loadModel()
        chbCustom.checked = host.getIsUsingCustomizedColor()
        cbDpiLedSpeed.currentIndex = host.getDPIsLedSpeed()
        loadColours()
        for (var s = 0; s < stageColours.count; ++s)
            stageColours.itemAt(s).colourIndex = host.getDPIsLedColorIndex(s)
    }

    function loadColours() {
        var seq = host.getLedColorSequence()
        for (var i = 0; i < swatches.count && 3 * i + 2 < seq.length; ++i)
            swatches.itemAt(i).colour = Qt.rgba(seq[3 * i] / 255, seq[3 * i + 1] / 255, seq[3 * i + 2] / 255, 1)
        var c = host.getLedColor(currentColour)
        colourEditor.setColour(c[0], c[1], c[2])
    }

    function loadLightSwitch(ledOn, dpiLedOn) {
        if (!host)
            return
        swLighting.checked = host.getLedPowerEnabled()
        swDpiLeds.checked = host.getDPIsLedPowerEnabled()
    }

    function saveLedColor() {
        if (host && chbCustom.checked)
            host.setCustomLedColor()
    }

    function onKeyPress(key) { lastKey = key }

    // The controls then show what the mouse kept: a value the effect has no room for reads as
    // the mouse gives it back, now as after a restart.
    function sendModel() {
        if (!host)
            return
        host.setLedModel(cbEffect.currentIndex, Math.round(sliderLight.value), cbSpeed.currentIndex, chbOption.checked)
        loadModel()
    }

    onVisibleChanged: if (visible) { loadLogo(); loadLightSwitch(false, false) }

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
                Label { text: qsTr("Lighting on") }
                Switch { id: swLighting; objectName: "swLighting"; onToggled: if (page.host) page.host.setLedPowerEnabled(checked) }
                Label { text: qsTr("Effect") }
                ComboBox { id: cbEffect; objectName: "cbEffect"; Layout.preferredWidth: 220; model: page.effects; onActivated: page.sendModel() }
                Label { text: qsTr("Speed"); enabled: cbSpeed.enabled }
                ComboBox {
                    id: cbSpeed
                    objectName: "cbSpeed"
                    enabled: page.keepsSpeed(cbEffect.currentIndex)
                    Layout.preferredWidth: 220
                    model: [qsTr("Slow"), qsTr("Medium"), qsTr("Fast")]
                    onActivated: page.sendModel()
                }
                Label { text: qsTr("Light level"); enabled: sliderLight.enabled }
                Slider {
                    id: sliderLight
                    objectName: "sliderLight"
                    enabled: page.keepsLight(cbEffect.currentIndex)
                    // Dimmed as well: the style's own greyed slider is hard to tell from a working one.
                    opacity: enabled ? 1 : 0.4
                    from: 0; to: 9; stepSize: 1
                    Layout.preferredWidth: 220
                    onMoved: page.sendModel()
                }
                Label { text: qsTr("Effect variant"); enabled: chbOption.enabled }
                CheckBox {
                    id: chbOption
                    objectName: "chbOption"
                    enabled: page.keepsOption(cbEffect.currentIndex)
                    text: qsTr("Run the effect in its second way")
                    onToggled: page.sendModel()
                }
            }

            Label { text: qsTr("Colours"); font.pixelSize: 16; font.bold: true }
            RowLayout {
                spacing: 6
                Repeater {
                    id: swatches
                    model: 7
                    delegate: Rectangle {
                        property color colour: "black"
                        objectName: "swatch" + index
                        width: 36; height: 36
                        color: colour
                        border.width: page.currentColour === index ? 3 : 1
                        border.color: "steelblue"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: { page.currentColour = index; page.loadColours() }
                        }
                    }
                }
            }
            RowLayout {
                spacing: 12
                Item {
                    id: colourEditor
                    property int r: 0
                    property int g: 0
                    property int b: 0
                    function setColour(red, green, blue) { r = red; g = green; b = blue }
                    implicitWidth: 260; implicitHeight: 36
                    Rectangle { anchors.fill: parent; color: Qt.rgba(colourEditor.r / 255, colourEditor.g / 255, colourEditor.b / 255, 1); border.width: 1 }
                }
                Button {
                    objectName: "btnApplyColour"
                    text: qsTr("Use picked colour")
                    onClicked: {
                        var c = swatchPicker.colour
                        page.host.setLedColor(page.currentColour, Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255))
                        page.loadColours()
                    }
                }
                Button {
                    objectName: "btnDefaultColours"
                    text: qsTr("Default colours")
                    onClicked: { page.host.setLedColorByDefaultSequence(); page.loadColours() }
                }
                CheckBox {
                    id: chbCustom
                    objectName: "chbCustomColours"
                    text: qsTr("Own colours")
                    onToggled: page.host.setIsUsingCustomizedColor(checked)
                }
            }
            RowLayout {
                id: swatchPicker
                property color colour: "#ff0000"
                spacing: 4
                Repeater {
                    model: ["#ff0000", "#ff8000", "#ffff00", "#00ff00", "#00ffff", "#0000ff", "#8000ff", "#ff00ff", "#ffffff"]
                    delegate: Rectangle {
                        width: 24; height: 24; color: modelData
                        border.width: Qt.colorEqual(swatchPicker.colour, modelData) ? 3 : 1
                        MouseArea { anchors.fill: parent; onClicked: swatchPicker.colour = modelData }
                    }
                }
            }

            Label { text: qsTr("DPI LEDs"); font.pixelSize: 16; font.bold: true }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Label { text: qsTr("DPI LEDs on") }
                Switch { id: swDpiLeds; objectName: "swDpiLeds"; onToggled: if (page.host) page.host.setDPIsLedPowerEnabled(checked) }
                Label { text: qsTr("DPI LED speed") }
                ComboBox {
                    id: cbDpiLedSpeed
                    objectName: "cbDpiLedSpeed"
                    Layout.preferredWidth: 220
                    // The mouse's own speed levels, 0 to 3.
                    model: [0, 1, 2, 3].map(function (level) { return qsTr("Level %1").arg(level) })
                    onActivated: function (index) { page.host.setDPIsLedSpeed(index) }
                }
            }
            Label {
                text: qsTr("DPI LED colour of each stage, by the mouse's own colour numbers")
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 6
                Repeater {
                    id: stageColours
                    // One colour for each DPI stage the mouse has.
                    model: page.stageCount
                    delegate: ColumnLayout {
                        property alias colourIndex: cbStage.currentIndex
                        Label { text: qsTr("Stage %1").arg(index + 1) }
                        ComboBox {
                            id: cbStage
                            objectName: "cbDpiLedColour" + index
                            Layout.preferredWidth: 100
                            model: [1, 2, 3, 4, 5, 6, 7, 8].map(function (n) { return qsTr("Colour %1").arg(n) })
                            onActivated: function (i) { page.host.setDPIsLedColorIndex(index, i) }
                        }
                    }
                }
            }
        }
    }
}
