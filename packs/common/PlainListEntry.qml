import QtQuick

// An entry of a list drawn without the control library (see PlainButton): its text, lit when
// it is the list's current one, clicked when picked, with the mouse or with Space or Enter.
Rectangle {
    id: entry
    property alias text: label.text
    property bool highlighted: false
    readonly property bool hovered: mouse.containsMouse
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(36, label.implicitHeight + 16)
    color: highlighted ? pal.highlight : (mouse.pressed ? Qt.darker(pal.base, 1.08) : (hovered ? Qt.darker(pal.base, 1.03) : "transparent"))
    radius: 2
    activeFocusOnTab: true
    border.width: activeFocus ? 2 : 0
    border.color: highlighted ? Qt.darker(pal.highlight, 2) : pal.highlight

    SystemPalette { id: pal }

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        color: entry.highlighted ? pal.highlightedText : pal.text
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: entry.clicked()
    }
    // Picked when the key is let go, as a button is: its release is not left to the window it opens.
    property bool keyDown: false
    function isPickKey(key) { return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter }
    Keys.onPressed: function(event) {
        if (isPickKey(event.key)) {
            keyDown = true
            event.accepted = true
        }
    }
    Keys.onReleased: function(event) {
        if (keyDown && isPickKey(event.key)) {
            keyDown = false
            event.accepted = true
            entry.clicked()
        }
    }
}
