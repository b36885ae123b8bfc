import QtQuick

// An entry of a list drawn without the control library (see PlainButton): its text, lit when
// it is the list's current one, clicked when picked.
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
}
