import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The lighting of a device's current profile: its mode and colour. A colour picked but not
// sent yet makes the page modified; applyLedColor sends it.
Item {
    id: picker
    property var host: null
    property var modes: [qsTr("Off"), qsTr("Breathing, fast"), qsTr("Breathing, slow"), qsTr("Always on")]
    property bool isModified: false
    // Devices whose modes run at a speed name the speeds here; the mode and speed then go to
    // the device together.
    property var options: []
    // Devices with a second setting for each mode name its values here; all three go together.
    property var options2: []
    property string option2Label: qsTr("Brightness")
    readonly property var swatches: ["#ff0000", "#ff8000", "#ffff00", "#00ff00", "#00ffff", "#0000ff", "#8000ff", "#ff00ff", "#ffffff"]

    function load() {
        if (!host)
            return
        var mode = host.getLedMode()
        cbLedMode.currentIndex = mode >= 0 ? mode : 0
        if (options.length > 0)
            cbLedOption.currentIndex = host.getLedOption()
        if (options2.length > 0)
            cbLedOption2.currentIndex = host.getLedOption2()
        var colour = host.getLedColor()
        sliderRed.value = (colour >> 16) & 0xFF
        sliderGreen.value = (colour >> 8) & 0xFF
        sliderBlue.value = colour & 0xFF
        isModified = false
    }

    function applyLedColor() {
        if (!host || !isModified)
            return
        host.setLedColor(Math.round(sliderRed.value), Math.round(sliderGreen.value), Math.round(sliderBlue.value))
        isModified = false
    }

    function sendMode(mode, option) {
        if (!host)
            return
        if (options2.length > 0)
            host.setLedModeSpeed(mode, option, cbLedOption2.currentIndex)
        else if (options.length > 0)
            host.setLedModeSpeed(mode, option)
        else
            host.setLedMode(mode)
    }

    function pick(colour) {
        sliderRed.value = Math.round(colour.r * 255)
        sliderGreen.value = Math.round(colour.g * 255)
        sliderBlue.value = Math.round(colour.b * 255)
        isModified = true
    }

    component Channel: Slider {
        from: 0; to: 255; stepSize: 1
        Layout.preferredWidth: 260
    }

    // Where the picker's own controls end: a family's further lighting controls follow there.
    readonly property real contentBottom: pickerColumn.y + pickerColumn.implicitHeight

    ColumnLayout {
        id: pickerColumn
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Label { text: qsTr("Lighting"); font.pixelSize: 20; font.bold: true }
        RowLayout {
            spacing: 12
            Label { text: qsTr("Mode") }
            ComboBox {
                id: cbLedMode
                objectName: "cbLedMode"
                Layout.preferredWidth: 220
                model: picker.modes
                onActivated: function (index) { picker.sendMode(index, cbLedOption.currentIndex) }
            }
            Label { text: qsTr("Speed"); visible: cbLedOption.visible }
            ComboBox {
                id: cbLedOption
                objectName: "cbLedOption"
                visible: picker.options.length > 0
                Layout.preferredWidth: 160
                model: picker.options
                onActivated: function (index) { picker.sendMode(cbLedMode.currentIndex, index) }
            }
            Label { text: picker.option2Label; visible: cbLedOption2.visible }
            ComboBox {
                id: cbLedOption2
                objectName: "cbLedOption2"
                visible: picker.options2.length > 0
                Layout.preferredWidth: 160
                model: picker.options2
                onActivated: picker.sendMode(cbLedMode.currentIndex, cbLedOption.currentIndex)
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: picker.swatches
                delegate: Rectangle {
                    objectName: "swatch" + index
                    width: 32; height: 32; radius: 4
                    color: modelData
                    border.color: "#606060"
                    MouseArea { anchors.fill: parent; onClicked: picker.pick(parent.color) }
                }
            }
        }
        GridLayout {
            columns: 3
            columnSpacing: 12
            Label { text: qsTr("Red") }
            Channel { id: sliderRed; objectName: "sliderRed"; onMoved: picker.isModified = true }
            Label { text: Math.round(sliderRed.value) }
            Label { text: qsTr("Green") }
            Channel { id: sliderGreen; objectName: "sliderGreen"; onMoved: picker.isModified = true }
            Label { text: Math.round(sliderGreen.value) }
            Label { text: qsTr("Blue") }
            Channel { id: sliderBlue; objectName: "sliderBlue"; onMoved: picker.isModified = true }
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
            Button {
                objectName: "btnApplyLedColor"
                text: qsTr("Apply colour")
                onClicked: {
                    picker.isModified = true
                    picker.applyLedColor()
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
