import QtQuick
import QtQuick.Controls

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

    Label { text: choices.label }
    Grid {
        columns: choices.columns
        spacing: 4
        Repeater {
            model: choices.labels.length
            delegate: Button {
                id: choice
                readonly property bool selected: index === choices.index
                width: choices.swatches.length > 0 ? 36 : 64
                height: 30
                text: choices.swatches.length > 0 ? "" : choices.labels[index]
                background: Rectangle {
                    radius: 4
                    color: choices.swatches.length > 0 ? choices.swatches[index] : (choice.selected ? pal.highlight : pal.button)
                    border.width: choice.selected ? 3 : 1
                    border.color: choice.selected ? pal.highlight : pal.mid
                }
                onClicked: {
                    choices.index = index
                    choices.picked(index)
                }
            }
        }
    }
    SystemPalette { id: pal }
}
