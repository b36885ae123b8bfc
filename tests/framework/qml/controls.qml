import QtQuick
import QtQuick.Controls
import "qrc:/common"

// One control of each kind, each counting its presses, for the keys and their frame.
Item {
    id: root
    width: 640
    height: 480
    property var presses: ({})
    function pressed(name) {
        var p = presses
        p[name] = (p[name] || 0) + 1
        presses = p
    }
    function count(name) { return presses[name] || 0 }

    Column {
        x: 10
        y: 10
        spacing: 6
        Row {
            spacing: 6
            Button { objectName: "button"; text: "Button"; onClicked: root.pressed(objectName) }
            ToolButton { objectName: "toolButton"; text: "Tool"; onClicked: root.pressed(objectName) }
            CheckBox { objectName: "checkBox"; text: "Check"; onClicked: root.pressed(objectName) }
            RadioButton { objectName: "radioButton"; text: "Radio"; onClicked: root.pressed(objectName) }
            PlainButton { objectName: "plainButton"; text: "Plain"; onClicked: root.pressed(objectName) }
        }
        TabBar {
            objectName: "tabBar"
            width: 300
            TabButton { objectName: "tabButton"; text: "One"; onClicked: root.pressed(objectName) }
            TabButton { text: "Two" }
        }
        PlainTabBar {
            objectName: "plainTabBar"
            width: 300
            PlainTabButton { objectName: "plainTab0"; text: "One" }
            PlainTabButton { objectName: "plainTab1"; text: "Two" }
        }
        Row {
            spacing: 6
            Slider { objectName: "slider"; width: 150 }
            SpinBox { objectName: "spinBox"; editable: true }
            SpinBox { objectName: "spinBoxFixed" }
        }
        ListView {
            objectName: "list"
            width: 200
            height: 60
            clip: true
            model: 20
            delegate: ItemDelegate {
                objectName: "entry" + index
                width: ListView.view.width
                height: 26
                text: "Entry " + index
                onClicked: root.pressed("entry")
            }
        }
    }
}
