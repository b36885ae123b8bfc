import QtQuick

// A row of tabs drawn without the control library (see PlainButton): the PlainTabButtons
// declared inside it, currentIndex the one shown, the tabs sharing the bar's width.
Item {
    id: bar
    property int currentIndex: 0
    readonly property int count: row.children.length
    default property alias tabs: row.children

    implicitWidth: row.implicitWidth
    implicitHeight: 34
    activeFocusOnTab: true
    // With the keys, the frame goes round the shown tab.
    readonly property Item focusFrame: currentIndex >= 0 && currentIndex < row.children.length ? row.children[currentIndex] : null

    function number() {
        for (var i = 0; i < row.children.length; ++i) {
            row.children[i].bar = bar
            row.children[i].index = i
        }
    }
    Component.onCompleted: number()

    SystemPalette { id: pal }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.darker(pal.button, 1.35)
    }
    Row {
        id: row
        anchors.fill: parent
        onChildrenChanged: bar.number()
    }
    Keys.onLeftPressed: if (currentIndex > 0) currentIndex = currentIndex - 1
    Keys.onRightPressed: if (currentIndex + 1 < count) currentIndex = currentIndex + 1
}
