import QtQuick
import "../common"

// A labelled drop-down with the program's "index" and "items" properties. picked(index) is
// emitted only for the user's choices.
Row {
    id: dropdown
    property int index: 0
    property var items: []
    property string label: ""
    property string hintKey: objectName
    property bool paused: false
    signal picked(int index)

    spacing: 12

    function sync() {
        combo.model = dropdown.items
        combo.currentIndex = dropdown.index
    }
    onItemsChanged: sync()
    onIndexChanged: combo.currentIndex = index

    SystemPalette { id: pal }

    Text {
        width: 200
        anchors.verticalCenter: parent.verticalCenter
        color: pal.windowText
        text: dropdown.label
    }
    PlainComboBox {
        id: combo
        width: 240
        model: dropdown.items
        onActivated: function(i) {
            if (dropdown.paused)
                return
            dropdown.index = i
            dropdown.picked(i)
        }
        onHoveredChanged: if (hovered && typeof wSettings !== "undefined" && wSettings) wSettings.hint(dropdown.hintKey)
    }
}
