import QtQuick
import QtQuick.Controls

// A file-browser pane: the sub-folders and files of one folder. The window object (host) lists
// the folder: setDir to go somewhere, refreshDir to poll; it writes "path" and "dirName" back
// and hands the lists to setItems. Start it with path set to a full folder and dirName ".",
// or with startFolder.
Rectangle {
    id: browser
    property var host: null
    property string path: ""
    property string dirName: "."
    property var nameFilters: ["*"]
    property bool showFileExtension: true
    property var dirs: []
    property var files: []
    property string currentFile: ""
    property int refreshInterval: 1500
    // The name the window knows the browser by; a pane wrapping it passes its own.
    property string paneName: objectName
    signal fileActivated(string folder, string file)

    function lang() { return host ? host.emptyString : "" }
    readonly property string folder: dirName === "." ? path : path + "/" + dirName

    implicitWidth: 260
    implicitHeight: 240
    color: pal.base
    border.color: pal.mid
    radius: 4

    SystemPalette { id: pal }

    function setItems(newDirs, newFiles) {
        dirs = newDirs.filter(function(d) { return d !== "." })
        files = newFiles
    }

    // A folder of the list, or ".." for the one above, seen from the shown folder.
    function go(name) {
        if (host && path !== "")
            host.setDir(paneName, folder, name, nameFilters, showFileExtension)
    }

    function refresh() {
        if (host && path !== "") {
            var shownDirs = ["."].concat(dirs)
            host.refreshDir(paneName, path, dirName, nameFilters, showFileExtension, shownDirs, files)
        }
    }

    // A page can name the folder to start in here instead of setting path and dirName.
    property string startFolder: ""
    property bool started: false
    function start() {
        if (started || !host || (startFolder === "" && path === ""))
            return
        started = true
        if (startFolder !== "")
            host.setDir(paneName, startFolder, ".", nameFilters, showFileExtension)
        else
            host.setDir(paneName, path, dirName, nameFilters, showFileExtension)
    }
    // Later, so that a window setting "path" and then "dirName" is not cut short.
    onHostChanged: Qt.callLater(start)
    onPathChanged: Qt.callLater(start)
    onStartFolderChanged: Qt.callLater(start)

    // A pane coming into view shows what its folder holds now, not what it held when it hid.
    onVisibleChanged: if (visible) refresh()

    Timer {
        interval: browser.refreshInterval
        repeat: true
        running: browser.visible && browser.host !== null
        onTriggered: browser.refresh()
    }

    Label {
        id: heading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        text: browser.dirName === "." ? browser.path : browser.dirName
        elide: Text.ElideMiddle
        font.bold: true
        // The heading is the folder's name on disk (a model's folder is named as the model
        // calls itself); pointed at, it says so, with the whole place.
        readonly property string place: qsTr("Folder %1").arg(browser.folder)
        HoverHandler { id: headingHover }
        ToolTip.visible: headingHover.hovered
        ToolTip.text: place
    }

    ListView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 4
        clip: true
        model: browser.dirs.map(function(d) { return { "name": d, "folder": true } })
                   .concat(browser.files.map(function(f) { return { "name": f, "folder": false } }))
        delegate: ItemDelegate {
            width: ListView.view.width
            height: 26
            text: modelData.name === ".." ? "\u2191 " + browser.lang() + qsTr("Parent folder")
                                          : (modelData.folder ? "\u25B8 " : "   ") + modelData.name
            highlighted: !modelData.folder && modelData.name === browser.currentFile
            // A long name is cut in its middle; pointing at it shows it whole.
            contentItem: Label {
                text: parent.text
                font: parent.font
                elide: Text.ElideMiddle
                verticalAlignment: Text.AlignVCenter
            }
            HoverHandler { id: entryHover }
            ToolTip.visible: entryHover.hovered && contentItem.truncated
            ToolTip.text: modelData.name
            onClicked: {
                if (modelData.folder) {
                    browser.go(modelData.name)
                } else {
                    browser.currentFile = modelData.name
                    browser.fileActivated(browser.folder, modelData.name)
                }
            }
        }
    }
}
