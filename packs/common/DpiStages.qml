import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The DPI stages of a device's current profile: which stage is active and the value of each.
// Only the values the model can code are offered, and only as many stages as it has.
ColumnLayout {
    id: editor
    property var host: null
    property int stageCount: 5
    // The values the model can code, ascending.
    property var values: []
    // X and Y set apart.
    property bool separateAxes: false
    property int dpiLevel: 0

    spacing: 6

    function indexOfValue(v) {
        var best = 0
        for (var i = 0; i < values.length; ++i) {
            if (values[i] === v)
                return i
            if (values[i] < v)
                best = i
        }
        return best
    }

    function load() {
        if (!host)
            return
        dpiLevel = host.getDPILevel()
        for (var i = 0; i < stageCount; ++i) {
            var stage = stages.itemAt(i)
            if (!stage)
                continue
            if (separateAxes) {
                stage.xIndex = indexOfValue(host.getDPILevelValueX(i))
                stage.yIndex = indexOfValue(host.getDPILevelValueY(i))
            } else {
                stage.xIndex = indexOfValue(host.getDPILevelValue(i))
            }
        }
    }

    function setStageValue(stage, valueX, valueY) {
        if (!host)
            return
        if (separateAxes)
            host.setDPILevelValue2(stage, valueX, valueY)
        else
            host.setDPILevelValue(stage, valueX)
    }

    Repeater {
        id: stages
        model: editor.stageCount
        delegate: RowLayout {
            property alias xIndex: cbX.currentIndex
            property alias yIndex: cbY.currentIndex
            spacing: 8
            Button {
                objectName: "btnDpiLevel" + index
                Layout.preferredWidth: 110
                text: qsTr("Stage") + " " + (index + 1)
                highlighted: editor.dpiLevel === index
                onClicked: {
                    if (!editor.host)
                        return
                    editor.host.setDPILevel(index)
                    editor.dpiLevel = editor.host.getDPILevel()
                }
            }
            Label { text: editor.separateAxes ? "X" : qsTr("DPI") }
            ComboBox {
                id: cbX
                objectName: "cbDpiValue" + index
                Layout.preferredWidth: 110
                model: editor.values
                onActivated: function (i) {
                    editor.setStageValue(index, editor.values[i], editor.values[cbY.currentIndex])
                }
            }
            Label { text: "Y"; visible: editor.separateAxes }
            ComboBox {
                id: cbY
                objectName: "cbDpiValueY" + index
                visible: editor.separateAxes
                Layout.preferredWidth: 110
                model: editor.values
                onActivated: function (i) { editor.setStageValue(index, editor.values[cbX.currentIndex], editor.values[i]) }
            }
        }
    }
}
