import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The LED of the current profile: its mode and colour. A colour picked but not sent yet makes
// the page modified; applyLedColor sends it.
Item {
    id: page
    property bool isModified: false
    visible: false

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function load() {
        var w = dw()
        if (!w)
            return
        var mode = w.getLedMode()
        cbLedMode.currentIndex = mode >= 0 ? mode : 0
        var colour = w.getLedColor()
        sliderRed.value = (colour >> 16) & 0xFF
        sliderGreen.value = (colour >> 8) & 0xFF
        sliderBlue.value = colour & 0xFF
        isModified = false
    }

    function applyLedColor() {
        var w = dw()
        if (!w || !isModified)
            return
        w.setLedColor(Math.round(sliderRed.value), Math.round(sliderGreen.value), Math.round(sliderBlue.value))
        isModified = false
    }

    onVisibleChanged: if (visible) load()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label { text: qsTr("Lighting"); font.pixelSize: 20; font.bold: true; color: "white" }

        RowLayout {
            spacing: 12
            Label { text: qsTr("Mode"); color: "white" }
            ComboBox {
                id: cbLedMode
                objectName: "cbLedMode"
                Layout.preferredWidth: 220
                model: [qsTr("Off"), qsTr("Breathing, fast"), qsTr("Breathing, slow"), qsTr("Always on")]
                onActivated: function (index) { var w = page.dw(); if (w) w.setLedMode(index) }
            }
        }

        GridLayout {
            columns: 3
            columnSpacing: 12
            rowSpacing: 8

            Label { text: qsTr("Red"); color: "white" }
            Slider {
                id: sliderRed
                objectName: "sliderRed"
                from: 0; to: 255; stepSize: 1
                onMoved: page.isModified = true
            }
            Label { text: Math.round(sliderRed.value); color: "white" }

            Label { text: qsTr("Green"); color: "white" }
            Slider {
                id: sliderGreen
                objectName: "sliderGreen"
                from: 0; to: 255; stepSize: 1
                onMoved: page.isModified = true
            }
            Label { text: Math.round(sliderGreen.value); color: "white" }

            Label { text: qsTr("Blue"); color: "white" }
            Slider {
                id: sliderBlue
                objectName: "sliderBlue"
                from: 0; to: 255; stepSize: 1
                onMoved: page.isModified = true
            }
            Label { text: Math.round(sliderBlue.value); color: "white" }
        }

        RowLayout {
            spacing: 12
            Rectangle {
                objectName: "ledPreview"
                width: 64
                height: 32
                radius: 4
                border.color: "#3a4048"
                color: Qt.rgba(sliderRed.value / 255, sliderGreen.value / 255, sliderBlue.value / 255, 1)
            }
            Button {
                objectName: "btnApplyLedColor"
                text: qsTr("Apply colour")
                onClicked: {
                    page.isModified = true
                    page.applyLedColor()
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
