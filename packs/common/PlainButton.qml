import QtQuick

// A push button drawn without the control library, for pages that open with the program and
// must stay light. Same use as a control library button: text, clicked, pressed, highlighted.
// A flat one is drawn as a tool button is, its face only under the pointer or pressed: the
// file panes' rows of actions, seven panes to a device window.
Rectangle {
    id: button
    property alias text: label.text
    property alias font: label.font
    property bool highlighted: false
    property bool flat: false
    readonly property bool pressed: mouse.pressed || keyDown
    readonly property bool hovered: mouse.containsMouse
    property bool keyDown: false
    signal clicked()

    implicitWidth: flat ? label.implicitWidth + 12 : Math.max(80, label.implicitWidth + 24)
    implicitHeight: Math.max(flat ? 24 : 28, label.implicitHeight + 12)
    radius: 3
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.5
    readonly property bool showsFace: !flat || pressed || hovered || highlighted
    color: !showsFace ? "transparent"
                      : pressed ? Qt.darker(pal.button, 1.12) : (highlighted ? pal.highlight : (hovered ? Qt.lighter(pal.button, 1.04) : pal.button))
    border.color: activeFocus ? pal.highlight : (showsFace ? Qt.darker(pal.button, 1.35) : "transparent")

    SystemPalette { id: pal }

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 8)
        elide: Text.ElideRight
        color: button.highlighted ? pal.highlightedText : pal.buttonText
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            keyDown = true
            event.accepted = true
        }
    }
    Keys.onReleased: function(event) {
        if (keyDown && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            keyDown = false
            event.accepted = true
            button.clicked()
        }
    }
}
