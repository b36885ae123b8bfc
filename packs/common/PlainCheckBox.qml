import QtQuick

// A check box drawn without the control library (see PlainButton). toggled() follows a change
// the user makes; setting checked from the program says nothing.
Item {
    id: box
    property bool checked: false
    property alias text: label.text
    readonly property bool pressed: mouse.pressed
    readonly property bool hovered: mouse.containsMouse
    signal toggled()
    signal clicked()

    function toggle() { checked = !checked }
    function userToggle() {
        toggle()
        toggled()
        clicked()
    }

    implicitWidth: indicator.width + 8 + label.implicitWidth
    implicitHeight: Math.max(indicator.height, label.implicitHeight) + 8
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.5

    SystemPalette { id: pal }

    Rectangle {
        id: indicator
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 2
        color: box.pressed ? Qt.darker(pal.base, 1.1) : pal.base
        border.color: box.activeFocus || box.hovered ? pal.highlight : Qt.darker(pal.button, 1.5)

        // A tick: two strokes meeting at the foot.
        Item {
            anchors.fill: parent
            visible: box.checked
            Rectangle {
                x: 3; y: 9; width: 6; height: 2.5; radius: 1
                rotation: 45
                transformOrigin: Item.Left
                color: pal.text
            }
            Rectangle {
                x: 6.5; y: 13; width: 10; height: 2.5; radius: 1
                rotation: -55
                transformOrigin: Item.Left
                color: pal.text
            }
        }
    }
    Text {
        id: label
        anchors.left: indicator.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        color: pal.windowText
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: box.userToggle()
    }
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            box.userToggle()
        }
    }
}
