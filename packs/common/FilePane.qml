import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A file browser with the file and folder actions every device window offers: new file, new
// folder, rename, duplicate and remove, choosing a file or folder elsewhere in the program
// folder, and opening the folder in the desktop's file manager. The window knows the pane by
// its objectName and sets "path" and "dirName", calls refresh() and hands lists to setItems.
ColumnLayout {
    id: pane
    property var host: null
    // "macro", "timer", "sound" or "" (no new file of its own kind).
    property string kind: ""
    property alias path: browser.path
    property alias dirName: browser.dirName
    property alias nameFilters: browser.nameFilters
    property alias showFileExtension: browser.showFileExtension
    property alias currentFile: browser.currentFile
    readonly property string folder: browser.folder
    readonly property var files: browser.files
    // The chosen file's absolute path, "" when none.
    readonly property string currentPath: currentFile === "" ? "" : folder + "/" + currentFile
    property string message: ""
    // Set by the window: the shown folder is the top of the pane's folders, kept as it is.
    property bool topFolder: false
    // The shown folder itself may be renamed or removed.
    readonly property bool folderChangeable: dirName !== "." && dirName !== "" && !topFolder
    signal fileChosen(string absolutePath)

    spacing: 4

    function refresh() { browser.refresh() }
    function setItems(dirs, files) {
        browser.setItems(dirs, files)
        if (currentFile !== "" && files.indexOf(currentFile) < 0)
            currentFile = ""
    }
    function open(folderPath) {
        if (host && folderPath !== "")
            host.setDir(objectName, folderPath, ".", nameFilters, showFileExtension)
    }
    function choose(fileName) {
        currentFile = fileName
        fileChosen(currentPath)
    }
    // What the dialogs call the pane's files.
    function kindName() {
        return kind === "macro" ? qsTr("Macros") : kind === "sound" ? qsTr("Sounds") : kind === "timer" ? qsTr("Timers")
                                                                                                         : qsTr("Files")
    }
    function explorerType() {
        return kind === "macro" ? 1 : kind === "sound" ? 2 : kind === "timer" ? 3 : 0
    }
    function baseName(fileName) {
        var dot = fileName.lastIndexOf(".")
        return dot > 0 ? fileName.substring(0, dot) : fileName
    }

    // Makes a new file of the pane's kind in the shown folder and chooses it.
    function newFile() {
        if (!host)
            return ""
        var made = ""
        if (kind === "macro")
            made = host.createMacroFile(folder + "/" + host.newMacroFileName(folder))
        else if (kind === "timer")
            made = host.createTimerFile(folder + "/" + host.newTimerFileName(folder))
        else if (kind === "sound")
            made = host.createSoundFile(folder + "/" + host.newSoundFileName(folder))
        if (made === "")
            return ""
        refresh()
        var name = made.substring(made.lastIndexOf("/") + 1)
        choose(name)
        return made
    }

    function newFolder() {
        if (!host)
            return false
        var target = folder + "/" + host.newFolderName(folder)
        if (!host.createFolder(target))
            return false
        refresh()
        return true
    }

    // Renames the chosen file, or the shown folder when no file is chosen. The typed name
    // keeps the file's extension.
    function renameTo(newName) {
        if (!host || newName === "")
            return false
        if (currentFile !== "") {
            var dot = currentFile.lastIndexOf(".")
            var extension = dot > 0 ? currentFile.substring(dot) : ""
            var to = folder + "/" + newName + (newName.endsWith(extension) ? "" : extension)
            var renamed = ""
            if (kind === "macro")
                renamed = host.renameMacroFile(currentPath, to)
            else if (kind === "timer")
                renamed = host.renameTimerFile(currentPath, to)
            else if (kind === "sound")
                renamed = host.renameSoundFile(currentPath, to)
            if (renamed === "")
                return false
            refresh()
            choose(renamed.substring(renamed.lastIndexOf("/") + 1))
            return true
        }
        if (!folderChangeable)
            return false
        if (!host.renameFolder(folder, path + "/" + newName))
            return false
        host.setDir(objectName, path, newName, nameFilters, showFileExtension)
        return true
    }

    function duplicate() {
        if (!host || currentFile === "")
            return ""
        var copy = host.duplicateFile(currentPath)
        if (copy !== "") {
            refresh()
            choose(copy.substring(copy.lastIndexOf("/") + 1))
        }
        return copy
    }

    // Removes the chosen file, or the shown folder (and goes up) when no file is chosen.
    function remove() {
        if (!host)
            return
        if (currentFile !== "") {
            host.rmFile(currentPath)
            currentFile = ""
            refresh()
        } else if (folderChangeable) {
            var gone = folder
            host.setDir(objectName, path, ".", nameFilters, showFileExtension)
            host.rmdir(gone)
            refresh()
        }
    }

    // A file picked in a dialog: its folder is shown and the file chosen.
    function chooseElsewhere() {
        if (!host)
            return
        var filter = nameFilters.length > 0 ? kindName() + " (" + nameFilters.join(" ") + ")" : ""
        var file = host.chooseFile(filter)
        if (file === "")
            return
        // A file from outside the pane's folder is copied into it: the pane lists only its own.
        if (path !== "" && file.indexOf(path + "/") !== 0 && typeof host.takeIntoFolder === "function") {
            file = host.takeIntoFolder(file, folder)
            if (file === "")
                return
        }
        var slash = file.lastIndexOf("/")
        open(file.substring(0, slash))
        choose(file.substring(slash + 1))
    }

    function chooseFolder() {
        if (!host)
            return
        open(host.chooseDir())
    }

    SystemPalette { id: pal }

    FileBrowser {
        id: browser
        paneName: pane.objectName
        host: pane.host
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 90
        showFileExtension: true
        onFileActivated: function (folder, file) { pane.fileChosen(folder + "/" + file) }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 2
        rowSpacing: 2
        PlainButton {
            flat: true
            objectName: pane.objectName + "New"
            visible: pane.kind !== ""
            text: qsTr("New")
            onClicked: pane.newFile()
        }
        PlainButton { flat: true; objectName: pane.objectName + "NewFolder"; text: qsTr("New folder"); onClicked: pane.newFolder() }
        PlainButton {
            flat: true
            objectName: pane.objectName + "Rename"
            text: qsTr("Rename")
            enabled: pane.currentFile !== "" || pane.folderChangeable
            onClicked: {
                nameRow.active = true
                nameRow.item.field.text = pane.currentFile !== "" ? pane.baseName(pane.currentFile) : pane.dirName
                nameRow.visible = true
                nameRow.item.field.forceActiveFocus()
            }
        }
        PlainButton {
            flat: true
            objectName: pane.objectName + "Duplicate"
            text: qsTr("Duplicate")
            enabled: pane.currentFile !== ""
            onClicked: pane.duplicate()
        }
        PlainButton {
            flat: true
            objectName: pane.objectName + "Remove"
            text: qsTr("Remove")
            enabled: pane.currentFile !== "" || pane.folderChangeable
            onClicked: pane.remove()
        }
        PlainButton { flat: true; objectName: pane.objectName + "ChooseFile"; text: qsTr("Open..."); onClicked: pane.chooseElsewhere() }
        PlainButton { flat: true; objectName: pane.objectName + "ChooseFolder"; text: qsTr("Folder..."); onClicked: pane.chooseFolder() }
        PlainButton {
            flat: true
            objectName: pane.objectName + "Explorer"
            text: qsTr("Show folder")
            onClicked: if (pane.host) pane.host.openExplorer(pane.explorerType())
        }
    }

    // Made at the first rename, then kept.
    Loader {
        id: nameRow
        visible: false
        active: false
        Layout.fillWidth: true
        sourceComponent: RowLayout {
            property alias field: nameField
            TextField {
                id: nameField
                objectName: pane.objectName + "NewName"
                Layout.fillWidth: true
                onAccepted: okButton.clicked()
            }
            Button {
                id: okButton
                objectName: pane.objectName + "RenameOk"
                text: qsTr("Ok")
                onClicked: {
                    pane.message = pane.renameTo(nameField.text) ? "" : qsTr("This name cannot be used.")
                    nameRow.visible = pane.message !== ""
                }
            }
            Button { text: qsTr("Cancel"); onClicked: { nameRow.visible = false; pane.message = "" } }
        }
    }
    // Its room is kept while a name is typed, so a refusal moves no row under the pointer.
    Label {
        visible: nameRow.visible || pane.message !== ""
        opacity: pane.message !== "" ? 1 : 0
        text: pane.message !== "" ? pane.message : " "
        color: "#b00020"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
