import QtQuick
import QtQuick.Controls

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

    Label {
        width: 200
        anchors.verticalCenter: parent.verticalCenter
        text: dropdown.label
    }
    ComboBox {
        id: combo
        width: 240
        model: dropdown.items
        onActivated: function(i) {
            if (dropdown.paused)
                return
            dropdown.index = i
            dropdown.picked(i)
        }
        HoverHandler {
            onHoveredChanged: if (hovered && typeof wSettings !== "undefined" && wSettings) wSettings.hint(dropdown.hintKey)
        }
    }
}
