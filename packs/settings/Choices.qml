import QtQuick
import "../common"

// A row (or grid) of exclusive choices with the program's "index" property.
Column {
    id: choices
    property int index: 0
    property var labels: []
    property var swatches: []
    property int columns: labels.length
    property string label: ""
    signal picked(int index)
    spacing: 6

    Text { text: choices.label; color: pal.windowText }
    Grid {
        columns: choices.columns
        spacing: 4
        Repeater {
            model: choices.labels.length
            delegate: PlainButton {
                id: choice
                readonly property bool selected: index === choices.index
                width: choices.swatches.length > 0 ? 36 : 64
                height: 30
                text: choices.swatches.length > 0 ? "" : choices.labels[index]
                highlighted: selected && choices.swatches.length === 0
                radius: 4
                color: choices.swatches.length > 0 ? choices.swatches[index] : (selected ? pal.highlight : (pressed ? pal.mid : pal.button))
                border.width: selected ? 3 : 1
                border.color: selected ? pal.highlight : pal.mid
                onClicked: {
                    choices.index = index
                    choices.picked(index)
                }
            }
        }
    }
    SystemPalette { id: pal }
}
