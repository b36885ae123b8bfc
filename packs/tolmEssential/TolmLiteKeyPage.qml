import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../common"
import "../common/hintkeys.js" as HintKeys

// The keys of the keyboard: each does what it always does, or also plays a macro file on the
// computer in one of four ways. The window shows a key's definition through setKeyDefinition.
Item {
    id: page
    property var host: null
    property var keys: []
    // The keyboard knows no other functions than its own and a macro.
    readonly property var categories: [
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Default"), category: 0, kind: "default" },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Macro"), category: 1, kind: "macro" }
    ]
    property alias currentKey: keyboard.currentKey
    property string currentText: ""
    property var marks: ({})

    function tr(text) { return qsTranslate("KeyFunctions", text) }
    function entry() { return categories[cbCategory.currentIndex] }
    function kind() { var e = entry(); return e ? e.kind : "default" }

    function keyName(index) {
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].index === index)
                return keys[i].name
        }
        return ""
    }

    // category 1: [file name, folder, mode, count]; category 0: the stored texts, not shown.
    function setKeyDefinition(category, index, args) {
        cbCategory.currentIndex = category === 1 ? 1 : 0
        cbCategory.chosen = cbCategory.currentIndex
        if (category === 1 && args && args.length > 3) {
            cbMacroMode.currentIndex = Math.max(0, Math.min(3, Number(args[2])))
            sbRepeat.value = Math.max(1, Number(args[3]))
        }
        var first = category === 1 && args && args.length > 0 ? String(args[0]) : ""
        currentText = category === 1 ? tr("Macro") + (first !== "" ? ": " + first + " (" + cbMacroMode.displayText + ")" : "")
                                     : tr("Default")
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
        var ok = false
        var name = keyName(currentKey)
        if (kind() === "default") {
            ok = host.setKeyDefinition(currentKey, 0)
            if (ok)
                host.tell(qsTr("%1 does only what it always does.").arg(name))
        } else {
            var file = macroPane.currentPath
            if (file === "") {
                host.tell(qsTr("Choose a macro file first."))
                return false
            }
            ok = cbMacroMode.currentIndex === 0 ? host.setMacroKey(currentKey, file)
                                                : host.setMacroKey(currentKey, file, cbMacroMode.currentIndex, sbRepeat.value)
            host.tell(ok ? qsTr("%1 plays %2.").arg(name).arg(file.replace(/.*\//, "").replace(/\.ahk$/, ""))
                         : qsTr("The macro file %1 was not found; %2 was not changed.").arg(file.replace(/.*\//, "")).arg(name))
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

        Label { text: qsTr("Key Assignment"); font.pixelSize: 20; font.bold: true }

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

                    Label { text: qsTr("Key") }
                    Label { objectName: "txtKeyName"; text: page.currentKey >= 0 ? page.keyName(page.currentKey) : qsTr("Click a key"); font.bold: true }

                    Label { text: qsTr("Now") }
                    Label {
                        objectName: "txtKeyFunction"
                        text: page.currentKey >= 0 ? page.currentText : "-"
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
                        onActivated: { chosen = currentIndex; sayWhatItDoes() }
                    }

                    Label { text: qsTr("Play"); visible: macroModeRow.visible }
                    RowLayout {
                        id: macroModeRow
                        visible: page.kind() === "macro"
                        ComboBox {
                            id: cbMacroMode
                            objectName: "cbMacroMode"
                            Layout.preferredWidth: 240
                            // The key engine's modes 0 to 3, in that order.
                            model: [qsTr("Once, a press stops it"), qsTr("Several times"), qsTr("Until pressed again"),
                                    qsTr("While held")]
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

                    Item { width: 1 }
                    Button {
                        objectName: "btnAssign"
                        text: qsTr("Assign")
                        enabled: page.currentKey >= 0
                        onClicked: page.assign()
                    }
                }
            }

            FilePane {
                id: macroPane
                objectName: "fbKAMacro"
                host: page.host
                kind: "macro"
                visible: page.kind() === "macro"
                nameFilters: ["*.ahk"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
            }
            Item { Layout.fillWidth: true; visible: !macroPane.visible }
        }
    }
}
