import QtQuick

// One tab of a PlainTabBar, which numbers its tabs; the shown tab is lighter and open towards
// its page.
Rectangle {
    id: tab
    property alias text: label.text
    property Item bar: null
    property int index: -1
    readonly property bool checked: bar !== null && bar.currentIndex === index
    readonly property bool focused: bar !== null && bar.activeFocus && checked
    readonly property bool hovered: mouse.containsMouse
    signal clicked()

    width: bar ? bar.width / Math.max(1, bar.count) : implicitWidth
    height: bar ? bar.height : implicitHeight
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 34
    onClicked: if (bar) bar.currentIndex = index

    color: checked ? pal.window : (hovered ? Qt.lighter(pal.button, 1.02) : Qt.darker(pal.button, 1.06))
    border.color: focused ? pal.highlight : Qt.darker(pal.button, 1.35)
    radius: 0

    SystemPalette { id: pal }

    // Covers the bar's bottom line under the shown tab.
    Rectangle {
        visible: tab.checked
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        height: 1
        color: pal.window
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 8)
        elide: Text.ElideRight
        color: pal.windowText
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: tab.clicked()
    }
}
