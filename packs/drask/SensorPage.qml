import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "models.js" as Models

// DPI stages, polling rate, sensor and pointer settings of the current profile.
Item {
    id: page
    property string modelKey: ""
    property bool separateAxes: Models.hasSeparateAxes(modelKey)
    property int stageCount: modelKey === "gravin" ? 4 : 5
    property int dpiLevel: 0
    visible: false

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    // Reads every control's value from the current profile.
    function load() {
        var w = dw()
        if (!w)
            return
        dpiLevel = w.getDPILevel()
        for (var i = 0; i < stageCount; ++i) {
            var stage = stages.itemAt(i)
            if (!stage)
                continue
            if (separateAxes) {
                stage.valueX = w.getDPILevelValueX(i)
                stage.valueY = w.getDPILevelValueY(i)
            } else {
                stage.valueX = w.getDPILevelValue(i)
            }
        }
        cbPollingRate.currentIndex = w.getPollingRate()
        chbLiftOff.checked = w.getLiftOffSettingEnabled()
        sliderLiftOff.value = w.getLiftOffSetting()
        sliderStraightPath.value = w.getStraightPathCorrection()
        sliderCursorSpeed.value = w.getCursorSpeed()
        chbAcceleration.checked = w.getAcceleration()
        sliderDoubleClickSpeed.value = w.getDoubleClickSpeed()
        sbScrollLines.value = w.getVerticalScrollLines()
    }

    onVisibleChanged: if (visible) load()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Label { text: qsTr("DPI Stages"); font.pixelSize: 20; font.bold: true; color: "white" }

            Repeater {
                id: stages
                model: page.stageCount
                delegate: RowLayout {
                    property alias valueX: sbX.value
                    property alias valueY: sbY.value
                    spacing: 10
                    Button {
                        objectName: "btnDpiLevel" + index
                        Layout.preferredWidth: 120
                        text: qsTr("Stage") + " " + (index + 1)
                        highlighted: page.dpiLevel === index
                        onClicked: {
                            var w = page.dw()
                            if (!w)
                                return
                            w.setDPILevel(index)
                            page.dpiLevel = w.getDPILevel()
                        }
                    }
                    Label { text: page.separateAxes ? "X" : qsTr("DPI"); color: "white" }
                    SpinBox {
                        id: sbX
                        objectName: "sbDpiValue" + index
                        from: 200
                        to: page.separateAxes ? 8200 : 6800
                        stepSize: page.separateAxes ? 50 : 100
                        editable: true
                        onValueModified: {
                            var w = page.dw()
                            if (!w)
                                return
                            if (page.separateAxes)
                                w.setDPILevelValue2(index, value, sbY.value)
                            else
                                w.setDPILevelValue(index, value)
                        }
                    }
                    Label { text: "Y"; color: "white"; visible: page.separateAxes }
                    SpinBox {
                        id: sbY
                        objectName: "sbDpiValueY" + index
                        visible: page.separateAxes
                        from: 200
                        to: 8200
                        stepSize: 50
                        editable: true
                        onValueModified: { var w = page.dw(); if (w) w.setDPILevelValue2(index, sbX.value, value) }
                    }
                }
            }

            Label { text: qsTr("Sensor"); font.pixelSize: 20; font.bold: true; color: "white" }

            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 8

                Label { text: qsTr("Polling rate"); color: "white" }
                ComboBox {
                    id: cbPollingRate
                    objectName: "cbPollingRate"
                    Layout.preferredWidth: 200
                    model: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"]
                    onActivated: function (index) { var w = page.dw(); if (w) w.setPollingRate(index) }
                }

                CheckBox {
                    id: chbLiftOff
                    objectName: "chbLiftOff"
                    text: qsTr("Lift-off distance")
                    onToggled: { var w = page.dw(); if (w) w.setLiftOffSettingEnabled(checked) }
                }
                Slider {
                    id: sliderLiftOff
                    objectName: "sliderLiftOff"
                    enabled: chbLiftOff.checked
                    from: 0
                    to: 9
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: { var w = page.dw(); if (w) w.setLiftOffSetting(value) }
                }

                Label { text: qsTr("Straight-path correction"); color: "white"; visible: page.separateAxes }
                Slider {
                    id: sliderStraightPath
                    objectName: "sliderStraightPath"
                    visible: page.separateAxes
                    from: 0
                    to: 9
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: { var w = page.dw(); if (w) w.setStraightPathCorrection(value) }
                }
            }

            Label { text: qsTr("Pointer"); font.pixelSize: 20; font.bold: true; color: "white" }

            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 8

                Label { text: qsTr("Pointer speed"); color: "white" }
                Slider {
                    id: sliderCursorSpeed
                    objectName: "sliderCursorSpeed"
                    from: 1
                    to: 10
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: { var w = page.dw(); if (w) w.setCursorSpeed(value) }
                }

                Label { text: qsTr("Enhanced pointer precision"); color: "white" }
                CheckBox {
                    id: chbAcceleration
                    objectName: "chbAcceleration"
                    onToggled: { var w = page.dw(); if (w) w.setAcceleration(checked) }
                }

                Label { text: qsTr("Double-click speed"); color: "white" }
                Slider {
                    id: sliderDoubleClickSpeed
                    objectName: "sliderDoubleClickSpeed"
                    from: 1
                    to: 10
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: { var w = page.dw(); if (w) w.setDoubleClickSpeed(value) }
                }

                Label { text: qsTr("Wheel scroll lines"); color: "white" }
                SpinBox {
                    id: sbScrollLines
                    objectName: "sbScrollLines"
                    from: 1
                    to: 20
                    onValueModified: { var w = page.dw(); if (w) w.setVerticalScrollLines(value) }
                }
            }
        }
    }
}
