import QtQuick
import QtQuick.Controls

// A folder listing: the window points it at a folder ("path", "dirName") and fills it through
// setItems; choosing a file emits fileChosen with its absolute path.
Rectangle {
    id: browser
    property string path: ""
    property string dirName: "."
    property var nameFilters: []
    property bool showFileExtension: false
    property string currentFile: ""
    signal fileChosen(string absolutePath)

    color: "#20242a"
    border.color: "#3a4048"
    radius: 4
    implicitWidth: 260
    implicitHeight: 160

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function folder() {
        return dirName === "." || dirName === "" ? path : path + "/" + dirName
    }

    function refresh() {
        var w = dw()
        if (w && typeof w.refreshDir === "function")
            w.refreshDir(objectName, path, dirName, nameFilters, showFileExtension, [], [])
    }

    function setItems(dirs, files) {
        entries.clear()
        for (var i = 0; i < dirs.length; ++i)
            entries.append({ "name": dirs[i], "isDir": true })
        for (var j = 0; j < files.length; ++j)
            entries.append({ "name": files[j], "isDir": false })
    }

    ListModel { id: entries }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        model: entries
        delegate: ItemDelegate {
            width: ListView.view.width
            height: 24
            text: (model.isDir ? "[" + model.name + "]" : model.name)
            highlighted: !model.isDir && browser.currentFile === browser.folder() + "/" + model.name
            onClicked: {
                if (model.isDir)
                    return
                browser.currentFile = browser.folder() + "/" + model.name
                browser.fileChosen(browser.currentFile)
            }
        }
    }

    Label {
        anchors.centerIn: parent
        visible: entries.count === 0
        text: qsTr("No files")
        color: "#8a929c"
    }
}
