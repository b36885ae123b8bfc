import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../../common"

// DPI stages, report rate, lift-off and pointer settings of the current profile.
Item {
    id: page
    property var host: null
    property var facts: ({})
    visible: false

    function load() {
        if (!host)
            return
        stages.load()
        cbPollingRate.currentIndex = host.getPollingRate()
        chbLiftOff.checked = host.getLiftOffSettingEnabled()
        sliderLiftOff.value = host.getLiftOffSetting()
        sliderStraightPath.value = host.getStraightPathCorrection()
        sliderCursorSpeed.value = host.getCursorSpeed()
        chbAcceleration.checked = host.getAcceleration()
        sliderDoubleClickSpeed.value = host.getDoubleClickSpeed()
        sbScrollLines.value = host.getVerticalScrollLines()
        cbDistanceUnit.currentIndex = host.getMeasurementScaleCurrentIndex()
    }

    onVisibleChanged: if (visible) load()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true

        ColumnLayout {
            id: column
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8

            Label { text: qsTr("DPI Stages"); font.pixelSize: 20; font.bold: true }
            DpiStages {
                id: stages
                objectName: "dpiStages"
                host: page.host
                stageCount: page.facts.dpiStageCount || 0
                values: page.facts.dpiValues || []
            }

            Label { text: qsTr("Sensor"); font.pixelSize: 20; font.bold: true }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Label { text: qsTr("Polling rate") }
                ComboBox {
                    id: cbPollingRate
                    objectName: "cbPollingRate"
                    Layout.preferredWidth: 160
                    model: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"]
                    onActivated: function (index) { if (page.host) page.host.setPollingRate(index) }
                }
                Label { text: qsTr("Lift-off distance") }
                RowLayout {
                    CheckBox { id: chbLiftOff; objectName: "chbLiftOff"; onToggled: if (page.host) page.host.setLiftOffSettingEnabled(checked) }
                    Slider { id: sliderLiftOff; objectName: "sliderLiftOff"; from: 0; to: 9; stepSize: 1; onMoved: if (page.host) page.host.setLiftOffSetting(value) }
                }
                Label { text: qsTr("Straight-path correction") }
                Slider { id: sliderStraightPath; objectName: "sliderStraightPath"; from: 0; to: 9; stepSize: 1; onMoved: if (page.host) page.host.setStraightPathCorrection(value) }
            }

            Label { text: qsTr("Pointer"); font.pixelSize: 20; font.bold: true }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Label { text: qsTr("Pointer speed") }
                Slider { id: sliderCursorSpeed; objectName: "sliderCursorSpeed"; from: 1; to: 10; stepSize: 1; onMoved: if (page.host) page.host.setCursorSpeed(value) }
                Label { text: qsTr("Enhanced pointer precision") }
                CheckBox { id: chbAcceleration; objectName: "chbAcceleration"; onToggled: if (page.host) page.host.setAcceleration(checked) }
                Label { text: qsTr("Double-click speed") }
                Slider { id: sliderDoubleClickSpeed; objectName: "sliderDoubleClickSpeed"; from: 1; to: 10; stepSize: 1; onMoved: if (page.host) page.host.setDoubleClickSpeed(value) }
                Label { text: qsTr("Wheel scroll lines") }
                SpinBox { id: sbScrollLines; objectName: "sbScrollLines"; editable: true; from: 0; to: 20; onValueModified: if (page.host) page.host.setVerticalScrollLines(value) }
                Label { text: qsTr("Distance unit") }
                ComboBox {
                    id: cbDistanceUnit
                    objectName: "cbDistanceUnit"
                    model: [qsTr("Metres"), qsTr("Feet")]
                    onActivated: function (index) { if (page.host) page.host.setMeasurementScaleCurrentIndex(index) }
                }
            }
        }
    }
}
