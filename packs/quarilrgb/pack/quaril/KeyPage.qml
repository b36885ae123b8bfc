import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "functions.js" as Functions
import "../../common"
import "../../common/hintkeys.js" as HintKeys

// Assigning functions to the keyboard's keys: the keyboard to choose a key on, the categories
// and their functions, a typed key combination, a program, site or folder to launch, or a
// macro with its play mode. The window shows a key's function through setKeyDefinition and
// the use of the macro memory through macroUsed.
Item {
    id: page
    property var host: null
    property var keys: []
    property var categories: Functions.categories()
    property alias currentKey: keyboard.currentKey
    property string macroUsed: ""
    property string currentText: ""
    property var marks: ({})

    function tr(text) { return qsTranslate("KeyFunctions", text) }

    function rowOfCategory(category) {
        for (var i = 0; i < categories.length; ++i) {
            if (categories[i].category === category)
                return i
        }
        return 0
    }
    function entry() { return categories[cbCategory.currentIndex] }
    function kind() { var e = entry(); return e ? e.kind : "function" }

    // args: a launch's target, a key combination's text, or for a macro its name, folder and
    // play mode ("1" and the repeat count, or "2" while held).
    function setKeyDefinition(category, index, args) {
        cbCategory.currentIndex = rowOfCategory(category)
        cbCategory.chosen = cbCategory.currentIndex
        cbFunction.currentIndex = index
        var first = args && args.length > 0 ? String(args[0]) : ""
        tfArgument.text = kind() === "launch" ? first : ""
        tfKeyboardKeys.text = kind() === "keyboard" ? first : ""
        if (kind() === "macro") {
            cbMacroSource.currentIndex = first === "ZoomIn" ? 1 : first === "ZoomOut" ? 2 : 0
            // A key that names no play mode shows the first one, not the last key's.
            var held = args && args.length > 2 && Number(args[2]) === 2
            cbMacroMode.currentIndex = held ? 1 : 0
            sbRepeat.value = args && args.length > 3 ? Math.max(1, Number(args[3])) : 1
        }
        var e = entry()
        if (!e)
            currentText = ""
        else if (e.kind === "keyboard" || e.kind === "macro")
            currentText = tr(e.name) + (first !== "" ? ": " + first : "")
        else
            currentText = e.functions[index] !== undefined ? tr(e.functions[index]) : tr(e.name)
    }

    function selectCurrentKey() {
        if (host && currentKey >= 0)
            host.selectKey(currentKey)
        refreshMarks()
    }

    function refreshMarks() {
        if (!host)
            return
        var m = {}
        for (var i = 0; i < keys.length; ++i)
            m[keys[i].index] = host.getKeyState(keys[i].index)
        marks = m
    }

    function assign() {
        if (!host || currentKey < 0)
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
            var file = cbMacroSource.currentIndex === 1 ? "ZoomIn" : cbMacroSource.currentIndex === 2 ? "ZoomOut"
                                                                                                       : macroPane.currentPath
            if (file === "") {
                host.tell(qsTr("Choose a macro file in the list first."))
                return false
            }
            // Mode 0 plays the macro the given number of times, mode 1 while the key is held.
            if (cbMacroMode.currentIndex === 0)
                host.setMacroKey(currentKey, file, 0, sbRepeat.value)
            else
                host.setMacroKey(currentKey, file, 1)
            ok = true
        }
        host.selectKey(currentKey)
        refreshMarks()
        return ok
    }

    onHostChanged: if (host) keys = host.pageKeys()
    Component.onCompleted: if (host) keys = host.pageKeys()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            Label { text: qsTr("Key Assignment"); font.pixelSize: 20; font.bold: true; Layout.fillWidth: true }
            Label { objectName: "txtMacroUsed"; text: page.macroUsed }
        }

        KeyboardPicture {
            id: keyboard
            objectName: "keyboardPicture"
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            Layout.minimumHeight: 240
            keys: page.keys
            marks: page.marks
            onKeyClicked: function (index) { page.selectCurrentKey() }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            // The choices scroll when they are taller than the room below the picture, so the
            // picture stays where the user clicks keys.
            ScrollView {
                Layout.fillHeight: true
                Layout.preferredWidth: choiceGrid.implicitWidth + 12 // and room for the scroll bar
                contentWidth: choiceGrid.implicitWidth
                contentHeight: choiceGrid.implicitHeight
                clip: true
                GridLayout {
                    id: choiceGrid
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 4

                    Label { text: qsTr("Now") }
                    Label {
                        objectName: "txtKeyFunction"
                        text: page.currentKey >= 0 ? page.currentText : qsTr("Click a key")
                        font.bold: true
                        // A long macro name wraps: the page keeps its width, its file pane in view.
                        Layout.maximumWidth: 240
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    }

                    Label { text: qsTr("Category") }
                    ComboBox {
                        id: cbCategory
                        objectName: "cbCategory"
                        // The choice a new language keeps: the box's texts change, not what it shows.
                        property int chosen: 0
                        onModelChanged: currentIndex = chosen
                        // The hint line says what the shown category does, whether the user or a chosen key set it.
                        function sayWhatItDoes() {
                            var e = page.entry()
                            if (page.host && e)
                                page.host.hint(HintKeys.categoryKey(e.name))
                        }
                        onCurrentIndexChanged: sayWhatItDoes()
                        Layout.preferredWidth: 240
                        model: page.categories.map(function (c) { return page.tr(c.name) })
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
                        Layout.preferredWidth: 240
                        visible: page.kind() === "function" || page.kind() === "launch"
                        model: page.entry() ? page.entry().functions.map(function (f) { return page.tr(f) }) : []
                    }

                    Label { text: qsTr("Program, site or folder"); visible: launchRow.visible }
                    RowLayout {
                        id: launchRow
                        visible: page.kind() === "launch"
                        TextField { id: tfArgument; objectName: "tfArgument"; Layout.preferredWidth: 160 }
                        ToolButton {
                            objectName: "btnTryWebsite"
                            visible: cbFunction.currentIndex === 1 && tfArgument.text !== ""
                            text: qsTr("Open")
                            onClicked: if (page.host) page.host.openUrl(tfArgument.text)
                        }
                        ToolButton {
                            objectName: "btnChooseLaunchFile"
                            text: qsTr("File...")
                            onClicked: { if (page.host) { var f = page.host.chooseFile(""); if (f !== "") tfArgument.text = f } }
                        }
                        ToolButton {
                            objectName: "btnChooseLaunchFolder"
                            text: qsTr("Folder...")
                            onClicked: { if (page.host) { var d = page.host.chooseDir(); if (d !== "") tfArgument.text = d } }
                        }
                    }

                    Label { text: qsTr("Press the keys"); visible: tfKeyboardKeys.visible }
                    TextField {
                        id: tfKeyboardKeys
                        objectName: "tfKeyboardKeys"
                        Layout.preferredWidth: 240
                        visible: page.kind() === "keyboard"
                        readOnly: true
                        placeholderText: qsTr("Type a key combination")
                        Keys.onPressed: function (event) {
                            event.accepted = true
                            if (!page.host || page.currentKey < 0)
                                return
                            var t = page.host.setKeyboardKeys(page.currentKey, event.modifiers, event.key)
                            if (t !== "")
                                text = t
                            page.refreshMarks()
                        }
                    }

                    Label { text: qsTr("Macro"); visible: cbMacroSource.visible }
                    ComboBox {
                        id: cbMacroSource
                        objectName: "cbMacroSource"
                        visible: page.kind() === "macro"
                        Layout.preferredWidth: 240
                        model: [qsTr("Macro file"), qsTr("Zoom in"), qsTr("Zoom out")]
                    }
                    Label { text: qsTr("Play"); visible: cbMacroMode.visible }
                    RowLayout {
                        visible: page.kind() === "macro"
                        ComboBox {
                            id: cbMacroMode
                            objectName: "cbMacroMode"
                            Layout.preferredWidth: 150
                            model: [qsTr("Times"), qsTr("While held")]
                        }
                        SpinBox {
                            id: sbRepeat
                            objectName: "sbRepeat"
                            editable: true
                            from: 1
                            to: 65535
                            value: 1
                            enabled: cbMacroMode.currentIndex === 0
                        }
                    }

                    Item { width: 1 }
                    RowLayout {
                        spacing: 8
                        Button {
                            objectName: "btnAssign"
                            text: qsTr("Assign")
                            enabled: page.kind() !== "keyboard" && page.currentKey >= 0
                            onClicked: page.assign()
                        }
                        Button {
                            objectName: "btnKeyDefault"
                            text: qsTr("Default")
                            enabled: page.currentKey >= 0
                            onClicked: {
                                if (!page.host)
                                    return
                                page.host.setKeyDefinition(page.currentKey, 0)
                                page.refreshMarks()
                            }
                        }
                    }
                }
            }

            FilePane {
                id: macroPane
                objectName: "fbKAMacro"
                host: page.host
                kind: "macro"
                visible: page.kind() === "macro" && cbMacroSource.currentIndex === 0
                nameFilters: ["*.ahk"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
            }
            Item { Layout.fillWidth: true; visible: !macroPane.visible }
        }
    }
}
