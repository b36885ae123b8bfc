import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "hintkeys.js" as HintKeys

// Assigning functions to a device's keys by category: a picture of the device to choose the
// key, the categories and their functions, a typed key combination, a program, site or folder
// to launch, or a macro file with its play mode. The window shows a key's function through
// setKeyDefinition and the number of keys on the left button through setLBtnCount.
Item {
    id: picker
    property var host: null
    // Each entry: name, category, kind ("function", "macro", "keyboard", "launch", "disable")
    // and the names of its functions in index order. Names are English and shown translated.
    property var categories: []
    property int keyCount: 8
    property alias currentKey: picture.currentButton
    property int lBtnCount: 0
    property string currentText: ""
    property string macroPaneName: "fbKAMacro"
    property var marks: []
    // Keys without a factory setting: they count as changed once they hold a function, and
    // Default keeps them.
    property var noFactoryKeys: []

    // A function named with its value ("Aim DPI: 800") keeps the value and translates the name.
    function tr(text) {
        var translated = qsTranslate("KeyFunctions", text)
        var cut = text.lastIndexOf(": ")
        return translated !== text || cut < 0 ? translated : qsTranslate("KeyFunctions", text.slice(0, cut)) + text.slice(cut)
    }

    function rowOfCategory(category) {
        for (var i = 0; i < categories.length; ++i) {
            if (categories[i].category === category)
                return i
        }
        return 0
    }
    function entry() { return categories[cbCategory.currentIndex] }
    function kind() { var e = entry(); return e ? e.kind : "function" }

    // While set, the window's answer to selectKey only renews the "Now" line: the controls keep
    // what the user is choosing.
    property bool renewingNow: false

    function setKeyDefinition(category, index, args) {
        var first = args && args.length > 0 ? String(args[0]) : ""
        var e = categories[rowOfCategory(category)]
        if (!e)
            currentText = ""
        else if (e.kind === "keyboard" || e.kind === "macro")
            currentText = tr(e.name) + (first !== "" ? ": " + first : "")
        else
            currentText = e.functions[index] !== undefined ? tr(e.functions[index]) : tr(e.name)
        refreshMarks()
        if (renewingNow)
            return
        cbCategory.currentIndex = rowOfCategory(category)
        cbCategory.chosen = cbCategory.currentIndex
        cbFunction.currentIndex = index
        tfArgument.text = kind() === "launch" ? first : ""
        tfKeyboardKeys.text = kind() === "keyboard" ? first : ""
        if (kind() === "macro" && args && args.length > 2) {
            cbMacroMode.currentIndex = Number(args[2])
            sbRepeat.value = args.length > 3 ? Number(args[3]) : 1
        }
    }

    // The "Now" line reads what the key holds after a change made without Assign.
    function renewNow() {
        if (!host)
            return
        renewingNow = true
        host.selectKey(currentKey)
        renewingNow = false
    }

    function setLBtnCount(count) { lBtnCount = count }

    function selectCurrentKey() {
        if (host)
            host.selectKey(currentKey)
        refreshMarks()
    }

    function refreshMarks() {
        if (!host)
            return
        var m = []
        for (var i = 0; i < keyCount; ++i)
            m.push(host.getKeyState(i))
        marks = m
    }

    function assign() {
        if (!host)
            return false
        var e = entry()
        var ok = false
        if (e.kind === "disable") {
            // The question box answers 0 for "Yes".
            if (host.askKeyDisable() !== 0)
                return false
            ok = host.setKeyDefinition(currentKey, e.category)
        } else if (e.kind === "function") {
            ok = host.setKeyDefinition(currentKey, e.category, cbFunction.currentIndex)
        } else if (e.kind === "launch") {
            ok = host.setKeyDefinition(currentKey, e.category, cbFunction.currentIndex, [tfArgument.text])
        } else if (e.kind === "macro") {
            var file = macroPane.currentPath
            if (file === "") {
                host.tell(qsTr("Choose a macro file in the list first."))
                return false
            }
            ok = cbMacroMode.currentIndex === 0 ? host.setMacroKey(currentKey, file)
                                                : host.setMacroKey(currentKey, file, cbMacroMode.currentIndex, sbRepeat.value)
        }
        host.selectKey(currentKey)
        refreshMarks()
        return ok
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 16

        // The picture keeps its size and shape whatever the pane beside it holds: a button
        // stays where the user last clicked it.
        ColumnLayout {
            Layout.preferredWidth: 230
            Layout.minimumWidth: 230
            Layout.maximumWidth: 230
            Layout.fillHeight: true
            Label { text: qsTr("Key Assignment"); font.pixelSize: 20; font.bold: true }
            ButtonPicture {
                id: picture
                objectName: "buttonPicture"
                Layout.preferredWidth: 230
                Layout.minimumWidth: 230
                Layout.maximumWidth: 230
                Layout.preferredHeight: 280
                Layout.minimumHeight: 280
                Layout.maximumHeight: 280
                buttonCount: picker.keyCount
                marks: picker.marks
                onButtonClicked: function (index) {
                    picker.selectCurrentKey()
                }
                // The list below names the button the picture highlights, also after the window
                // chose it (a rebuild, a profile read again).
                onCurrentButtonChanged: cbKey.currentIndex = currentButton
            }
            ComboBox {
                id: cbKey
                objectName: "cbKey"
                Layout.fillWidth: true
                currentIndex: picture.currentButton
                // New words for the list (another language) set it back to its first row.
                onModelChanged: currentIndex = picture.currentButton
                model: {
                    var l = []
                    for (var i = 0; i < picker.keyCount; ++i)
                        l.push(qsTr("Button %1").arg(i + 1))
                    return l
                }
                onActivated: function (index) {
                    picture.currentButton = index
                    picker.selectCurrentKey()
                }
            }
            Label {
                text: qsTr("Orange ring: changed. Green dot: notice set.")
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "txtNoFactorySetting"
                visible: picker.noFactoryKeys.indexOf(picker.currentKey) >= 0
                text: qsTr("Button %1 has no factory setting: it shows the orange ring once it has a function, and Default leaves it as it is.").arg(picker.currentKey + 1)
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item { Layout.fillHeight: true }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            RowLayout {
                Label { text: qsTr("Now") }
                Label {
                    objectName: "txtKeyFunction"
                    text: picker.currentText
                    font.bold: true
                    // A long macro name wraps: the page keeps its width, its file pane in view.
                    Layout.maximumWidth: 280
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
            }

            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6

                Label { text: qsTr("Category") }
                ComboBox {
                    id: cbCategory
                    objectName: "cbCategory"
                    // The choice a new language keeps: the box's texts change, not what it shows.
                    property int chosen: 0
                    onModelChanged: currentIndex = chosen
                    // The hint line says what the shown category does, whether the user or a chosen key set it.
                    function sayWhatItDoes() {
                        var e = picker.entry()
                        if (picker.host && e)
                            picker.host.hint(HintKeys.categoryKey(e.name))
                    }
                    onCurrentIndexChanged: sayWhatItDoes()
                    Layout.preferredWidth: 280
                    model: picker.categories.map(function (c) { return picker.tr(c.name) })
                    onActivated: {
                        chosen = currentIndex
                        sayWhatItDoes()
                        cbFunction.currentIndex = 0
                    }
                }

                Label { text: qsTr("Function"); visible: cbFunction.visible }
                ComboBox {
                    id: cbFunction
                    objectName: "cbFunction"
                    Layout.preferredWidth: 280
                    visible: picker.kind() === "function" || picker.kind() === "launch"
                    model: picker.entry() ? picker.entry().functions.map(function (f) { return picker.tr(f) }) : []
                }

                Label { text: qsTr("Program, site or folder"); visible: launchRow.visible }
                RowLayout {
                    id: launchRow
                    visible: picker.kind() === "launch"
                    TextField { id: tfArgument; objectName: "tfArgument"; Layout.preferredWidth: 200 }
                    ToolButton {
                        objectName: "btnTryWebsite"
                        // The second launch function opens a website.
                        visible: cbFunction.currentIndex === 1 && tfArgument.text !== ""
                        text: qsTr("Open")
                        onClicked: if (picker.host) picker.host.openUrl(tfArgument.text)
                    }
                    ToolButton {
                        objectName: "btnChooseLaunchFile"
                        text: qsTr("File...")
                        onClicked: { if (picker.host) { var f = picker.host.chooseFile(""); if (f !== "") tfArgument.text = f } }
                    }
                    ToolButton {
                        objectName: "btnChooseLaunchFolder"
                        text: qsTr("Folder...")
                        onClicked: { if (picker.host) { var d = picker.host.chooseDir(); if (d !== "") tfArgument.text = d } }
                    }
                }

                Label { text: qsTr("Press the keys"); visible: tfKeyboardKeys.visible }
                TextField {
                    id: tfKeyboardKeys
                    objectName: "tfKeyboardKeys"
                    Layout.preferredWidth: 280
                    visible: picker.kind() === "keyboard"
                    readOnly: true
                    placeholderText: qsTr("Type a key combination")
                    Keys.onPressed: function (event) {
                        event.accepted = true
                        if (!picker.host)
                            return
                        var t = picker.host.setKeyboardKeys(picker.currentKey, event.modifiers, event.key)
                        if (t !== "")
                            text = t
                        picker.renewNow()
                    }
                }
            }

            Label { text: qsTr("Macro file"); visible: macroPane.visible }
            FilePane {
                id: macroPane
                objectName: picker.macroPaneName
                host: picker.host
                kind: "macro"
                visible: picker.kind() === "macro"
                nameFilters: ["*.ahk"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                // A bound file renamed here: the key follows it.
                onFileChosen: picker.renewNow()
            }
            RowLayout {
                visible: picker.kind() === "macro"
                Label { text: qsTr("Play") }
                ComboBox {
                    id: cbMacroMode
                    objectName: "cbMacroMode"
                    Layout.preferredWidth: 180
                    model: [qsTr("Once"), qsTr("Repeat"), qsTr("While held"), qsTr("Toggle")]
                }
                SpinBox {
                    id: sbRepeat
                    objectName: "sbRepeat"
                    editable: true
                    from: 1
                    to: 255
                    value: 1
                    enabled: cbMacroMode.currentIndex === 1
                }
            }

            RowLayout {
                spacing: 8
                Button {
                    objectName: "btnAssign"
                    text: qsTr("Assign")
                    enabled: picker.kind() !== "keyboard"
                    onClicked: picker.assign()
                }
                Label {
                    objectName: "txtKeysAtOnce"
                    visible: picker.kind() === "keyboard"
                    text: qsTr("Pressed keys are assigned at once.")
                }
                Button {
                    objectName: "btnKeyDefault"
                    text: qsTr("Default")
                    onClicked: {
                        if (!picker.host)
                            return
                        picker.host.setKeyDefinition(picker.currentKey, 0)
                        picker.refreshMarks()
                    }
                }
            }

            Label {
                objectName: "txtLBtnCount"
                text: picker.lBtnCount === 1 ? qsTr("One button is the left button.")
                                             : qsTr("%1 buttons are the left button.").arg(picker.lBtnCount)
            }
            Item { Layout.fillHeight: !macroPane.visible }
        }
    }
}
