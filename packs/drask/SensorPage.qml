import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common"

// DPI stages, polling rate, sensor and pointer settings of the current profile.
Item {
    id: page
    property var host: null
    property var facts: ({})
    property alias dpiLevel: stages.dpiLevel
    readonly property bool separateAxes: facts.hasSeparateAxes === true
    visible: false

    function load() {
        if (!host)
            return
        stages.load()
        cbPollingRate.currentIndex = host.getPollingRate()
        chbLiftOff.checked = host.getLiftOffSettingEnabled()
        sliderLiftOff.value = host.getLiftOffSetting()
        if (separateAxes)
            sliderStraightPath.value = host.getStraightPathCorrection()
        sliderCursorSpeed.value = host.getCursorSpeed()
        chbAcceleration.checked = host.getAcceleration()
        sliderDoubleClickSpeed.value = host.getDoubleClickSpeed()
        sbScrollLines.value = host.getVerticalScrollLines()
    }

    onVisibleChanged: if (visible) load()

    // The height the settings need; a page may place more below them.
    readonly property real contentHeight: column.implicitHeight + 24

    Flickable {
        anchors.fill: parent
        contentHeight: page.contentHeight
        clip: true

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8

            Label { text: qsTr("DPI Stages"); font.pixelSize: 20; font.bold: true }
            DpiStages {
                id: stages
                objectName: "dpiStages"
                host: page.host
                stageCount: page.facts.dpiStageCount || 5
                values: page.facts.dpiValues || []
                separateAxes: page.separateAxes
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
                    Layout.preferredWidth: 200
                    model: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"]
                    onActivated: function (index) { if (page.host) page.host.setPollingRate(index) }
                }
                CheckBox {
                    id: chbLiftOff
                    objectName: "chbLiftOff"
                    text: qsTr("Lift-off distance")
                    onToggled: if (page.host) page.host.setLiftOffSettingEnabled(checked)
                }
                Slider {
                    id: sliderLiftOff
                    objectName: "sliderLiftOff"
                    enabled: chbLiftOff.checked
                    from: 0; to: 9; stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: if (page.host) page.host.setLiftOffSetting(value)
                }
                Label { text: qsTr("Straight-path correction"); visible: page.separateAxes }
                Slider {
                    id: sliderStraightPath
                    objectName: "sliderStraightPath"
                    visible: page.separateAxes
                    from: 0; to: 9; stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: if (page.host) page.host.setStraightPathCorrection(value)
                }
            }

            Label { text: qsTr("Pointer"); font.pixelSize: 20; font.bold: true }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6

                Label { text: qsTr("Pointer speed") }
                Slider {
                    id: sliderCursorSpeed
                    objectName: "sliderCursorSpeed"
                    from: 1; to: 10; stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: if (page.host) page.host.setCursorSpeed(value)
                }
                Label { text: qsTr("Enhanced pointer precision") }
                CheckBox {
                    id: chbAcceleration
                    objectName: "chbAcceleration"
                    onToggled: if (page.host) page.host.setAcceleration(checked)
                }
                Label { text: qsTr("Double-click speed") }
                Slider {
                    id: sliderDoubleClickSpeed
                    objectName: "sliderDoubleClickSpeed"
                    from: 1; to: 10; stepSize: 1
                    snapMode: Slider.SnapAlways
                    onMoved: if (page.host) page.host.setDoubleClickSpeed(value)
                }
                Label { text: qsTr("Wheel scroll lines") }
                SpinBox {
                    id: sbScrollLines
                    objectName: "sbScrollLines"
                    editable: true
                    from: 1; to: 20
                    onValueModified: if (page.host) page.host.setVerticalScrollLines(value)
                }
            }
        }
    }
}
