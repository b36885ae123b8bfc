import QtQuick

// A drop-down list drawn without the control library (see PlainButton), with the names a
// control library combo box has: model (a list of texts), currentIndex, displayText, count,
// textAt(), activated(index) for the user's picks (currentIndex follows once it is told), and
// popup (opened, contentItem).
Rectangle {
    id: combo
    property var model: []
    property int currentIndex: 0
    readonly property int count: model && model.length !== undefined ? model.length : 0
    readonly property string displayText: textAt(currentIndex)
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed
    readonly property alias popup: layer
    property int rowHeight: 28
    signal activated(int index)

    function textAt(i) { return i >= 0 && i < count ? String(model[i]) : "" }

    // The list is drawn over the whole window, so it is moved to the window's top item.
    function host() {
        var p = combo
        while (p.parent)
            p = p.parent
        return p
    }
    function open() {
        if (count === 0)
            return
        var top = host()
        layer.parent = top
        var below = combo.mapToItem(top, 0, combo.height)
        var above = combo.mapToItem(top, 0, 0)
        var wanted = count * rowHeight + 2
        var roomBelow = top.height - below.y - 4
        var roomAbove = above.y - 4
        var downwards = wanted <= roomBelow || roomBelow >= roomAbove
        list.width = combo.width
        list.height = Math.min(wanted, downwards ? roomBelow : roomAbove)
        list.x = Math.max(0, Math.min(below.x, top.width - list.width))
        list.y = downwards ? below.y : above.y - list.height
        viewLoader.active = true
        var view = viewLoader.item
        view.currentIndex = currentIndex
        view.positionViewAtIndex(Math.max(0, currentIndex), ListView.Contain)
        layer.visible = true
        view.forceActiveFocus()
    }
    function close() {
        if (!layer.visible)
            return
        layer.visible = false
        combo.forceActiveFocus()
    }
    function pick(i) {
        layer.visible = false
        combo.forceActiveFocus()
        if (i < 0 || i >= count)
            return
        // Told first, so a handler that moves what currentIndex is bound to keeps the binding.
        activated(i)
        if (currentIndex !== i)
            currentIndex = i
    }

    implicitWidth: 200
    implicitHeight: 30
    radius: 3
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.5
    color: pressed || layer.visible ? Qt.darker(pal.button, 1.08) : (hovered ? Qt.lighter(pal.button, 1.04) : pal.button)
    border.color: activeFocus ? pal.highlight : Qt.darker(pal.button, 1.35)
    onVisibleChanged: if (!visible) close()

    SystemPalette { id: pal }

    Text {
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: 10
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        color: pal.buttonText
        text: combo.displayText
    }
    // A chevron pointing down.
    Item {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 6
        Rectangle { x: 0; y: 0; width: 7; height: 2; radius: 1; rotation: 40; transformOrigin: Item.Left; color: pal.buttonText }
        Rectangle { x: 4.4; y: 4.5; width: 7; height: 2; radius: 1; rotation: -40; transformOrigin: Item.Left; color: pal.buttonText }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: layer.visible ? combo.close() : combo.open()
    }
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            combo.open()
            event.accepted = true
        } else if ((event.key === Qt.Key_Down && currentIndex + 1 < count) || (event.key === Qt.Key_Up && currentIndex > 0)) {
            combo.pick(currentIndex + (event.key === Qt.Key_Down ? 1 : -1))
            event.accepted = true
        }
    }

    // Over the window while the list is open: a press outside the list closes it.
    Item {
        id: layer
        readonly property bool opened: visible
        readonly property Item contentItem: viewLoader.item
        visible: false
        anchors.fill: parent
        z: 1000

        MouseArea {
            anchors.fill: parent
            onPressed: combo.close()
            onWheel: function(wheel) { wheel.accepted = true }
        }
        Rectangle {
            id: list
            color: pal.base
            border.color: Qt.darker(pal.button, 1.5)
            radius: 2

            // Where the list stands when it is longer than its room.
            Rectangle {
                readonly property Item view: viewLoader.item
                visible: view !== null && view.contentHeight > view.height
                anchors.right: parent.right
                anchors.rightMargin: 3
                y: view ? 1 + view.visibleArea.yPosition * view.height : 0
                width: 4
                height: view ? view.visibleArea.heightRatio * view.height : 0
                radius: 2
                z: 1
                color: pal.mid
            }
            // Made when the list first opens: a page with several lists holds none until then.
            Loader {
                id: viewLoader
                anchors.fill: parent
                anchors.margins: 1
                active: false
                sourceComponent: Component {
                    ListView {
                        id: view
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: combo.count
                        keyNavigationWraps: false
                        delegate: Rectangle {
                            readonly property bool lit: index === view.currentIndex
                            readonly property string text: combo.textAt(index)
                            width: ListView.view.width
                            height: combo.rowHeight
                            color: lit ? pal.highlight : "transparent"
                            Text {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 9
                                anchors.rightMargin: 9
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                color: parent.lit ? pal.highlightedText : pal.text
                                text: parent.text
                            }
                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                onEntered: view.currentIndex = index
                                onClicked: combo.pick(index)
                            }
                        }
                        Keys.onPressed: function(event) {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                combo.pick(view.currentIndex)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Escape) {
                                combo.close()
                                event.accepted = true
                            }
                        }
                    }
                }
            }
        }
    }
}
