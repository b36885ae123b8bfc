import QtQuick
import QtQuick.Controls

// The "Active profile" box above a device's pages: its names follow the profile list, and a
// name longer than the box ends in an ellipsis, shown whole in a tooltip.
ComboBox {
    id: box
    model: ListModel { id: names }
    textRole: "name"

    function setProfileName(index, name) {
        while (names.count <= index)
            names.append({ "name": "" })
        names.setProperty(index, "name", name)
    }
    function setCurrentProfile(index) {
        currentIndex = index
    }

    contentItem: Label {
        leftPadding: 6
        text: box.displayText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    ToolTip.visible: hovered && contentItem.truncated
    ToolTip.text: displayText
}
