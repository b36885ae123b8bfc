import QtQuick

Rectangle {
    id: root
    objectName: "root"
    width: 320
    height: 200

    // The window is published after the page loads: read it only when it is there.
    property string version: typeof TestWidget !== "undefined" ? TestWidget.version : ""
    property int calls: 0
    property string seenAtStart: ""
    Component.onCompleted: seenAtStart = typeof TestWidget

    function addOsd(kind, text) {
        calls += 1
        label.text = kind + ":" + text
        return label.text.length
    }

    function askWidget() {
        return TestWidget.version
    }

    Text {
        id: label
        objectName: "label"
        text: "start"

        function setItems(dirs, files) {
            text = dirs.join(",") + "|" + files.join(",")
        }
    }
}
