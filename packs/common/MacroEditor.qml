import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The macro manager: macro files in a file pane, their lines in an editor, recording keys and
// buttons, typed keys and picked screen points added as lines, and writing changed macros into
// the device.
Item {
    id: editor
    property var host: null
    property string paneName: "fbMMMacro"
    property bool isModified: false
    // A device that plays its macros on the computer from their files has none to write.
    property bool writesToDevice: true
    property bool recording: false
    property bool picking: false
    readonly property string currentFile: pane.currentPath
    // A file removed or no longer chosen takes its lines with it: under "No macro file chosen"
    // they would read as a macro still there.
    onCurrentFileChanged: if (currentFile === "" && !recording) taMacro.text = ""

    // The text as last loaded or saved: Record asks before it replaces other lines.
    property string savedText: ""

    function showFile(path) {
        if (host) {
            taMacro.text = host.loadMacro(path).join("\n")
            savedText = taMacro.text
        }
    }

    function lines() {
        return taMacro.text.length > 0 ? taMacro.text.split("\n") : []
    }

    function addLine(line) {
        taMacro.text = taMacro.text.length > 0 ? taMacro.text + "\n" + line : line
    }

    function newMacro() {
        var made = pane.newFile()
        if (made !== "") {
            taMacro.text = ""
            savedText = ""
        }
        return made
    }

    function save() {
        if (!host || currentFile === "")
            return false
        var text = lines()
        var ok = host.syncMacro(currentFile, text) === 0
        if (ok)
            savedText = taMacro.text
        isModified = host.isMacroModified()
        // The text is saved as typed; a line the macro cannot play is named beside it.
        var problem = ok && typeof host.macroTextProblem === "function" ? host.macroTextProblem(text) : ""
        var why = !ok && typeof host.fileNotWritten === "function" ? host.fileNotWritten(currentFile) : ""
        host.tell(!ok ? (why !== "" ? qsTr("The macro could not be saved: %1").arg(why)
                                    : qsTr("The macro could not be saved: its file could not be written."))
                      : problem === "" ? qsTr("Macro saved.") : qsTr("Macro saved. %1").arg(problem))
        return ok
    }

    // 0: the pauses as recorded, above 0: that many milliseconds each, below 0: no pauses.
    function recordOption() {
        return cbRecordOption.currentIndex === 0 ? 0 : cbRecordOption.currentIndex === 1 ? sbPause.value : -1
    }

    // The text before recording, back when the recording gave nothing.
    property string textBeforeRecording: ""

    property bool askingToRecord: false
    function askToRecord() {
        if (taMacro.text !== "" && taMacro.text !== savedText) {
            askingToRecord = true
            btnRecordOver.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        startRecording()
    }

    function startRecording() {
        askingToRecord = false
        if (!host || recording)
            return
        textBeforeRecording = taMacro.text
        recording = host.macroRecordStart()
        if (!recording)
            host.tell(qsTr("Recording did not start."))
        else
            recordingKeys.forceActiveFocus(Qt.OtherFocusReason)
    }

    // byKey: Esc stopped it, not a click on the button.
    function stopRecording(byKey) {
        if (!host || !recording)
            return
        var recorded = byKey ? host.macroRecordStopByKey(editor.recordOption(), chbIgnoreMouse.checked)
                             : chbIgnoreMouse.checked ? host.macroRecordStop(editor.recordOption(), true)
                                                      : host.macroRecordStop(editor.recordOption())
        recording = false
        taMacro.text = recorded.length > 0 ? recorded.join("\n") : textBeforeRecording
        if (recordingKeys.activeFocus)
            btnRecordMacro.forceActiveFocus(Qt.OtherFocusReason)
    }

    // While recording, the keys typed are the recording's: none presses a button of the page
    // (Space on "Stop recording" would end it half pressed) or moves the focus. Esc alone
    // stops it, keeping what it took.
    Item {
        id: recordingKeys
        objectName: "recordingKeys"
        Keys.onPressed: function (event) {
            event.accepted = true
            if (event.key === Qt.Key_Escape && !event.isAutoRepeat)
                editor.stopRecording(true)
        }
        Keys.onReleased: function (event) { event.accepted = true }
    }

    function writeToDevice() {
        if (!host)
            return
        // A window that answers false has told why itself: nothing is said as written then.
        var taken = host.applyMacros() !== false
        isModified = host.isMacroModified()
        if (isModified)
            host.tell(qsTr("Some macros could not be written: the device did not take them."))
        else if (taken)
            host.tell(qsTr("Macros written to the device."))
    }

    // A key typed into "Add key": with Alt, Shift, Ctrl or Win held it is one command that
    // presses the combination; a modifier alone counts when it is let go without a key.
    property int lonelyModifier: 0
    function isModifierKey(key) {
        return key === Qt.Key_Control || key === Qt.Key_Shift || key === Qt.Key_Alt || key === Qt.Key_Meta
               || key === Qt.Key_AltGr
    }
    function modifierPrefix(modifiers) {
        return ((modifiers & Qt.AltModifier) ? "!" : "") + ((modifiers & Qt.ShiftModifier) ? "+" : "")
               + ((modifiers & Qt.ControlModifier) ? "^" : "") + ((modifiers & Qt.MetaModifier) ? "#" : "")
    }
    function addKeyLines(name) {
        addLine("Send {" + name + " down}")
        addLine("Sleep, 50")
        addLine("Send {" + name + " up}")
    }
    function keyTyped(modifiers, key) {
        if (!host)
            return ""
        if (isModifierKey(key)) {
            lonelyModifier = key
            return ""
        }
        lonelyModifier = 0
        var name = host.getMacroKeyString(modifiers, key)
        if (name === "")
            return ""
        var prefix = modifierPrefix(modifiers)
        if (prefix === "")
            addKeyLines(name)
        else
            addLine("Send " + prefix + "{" + name + " 1}")
        return prefix + name
    }
    function keyReleased(modifiers, key) {
        if (!host || key !== lonelyModifier)
            return ""
        lonelyModifier = 0
        var name = host.getMacroKeyString(modifiers, key)
        if (name !== "")
            addKeyLines(name)
        return name
    }

    // While recording, the lines so far are shown as they come.
    Timer {
        objectName: "timerMacroPreview"
        interval: 500
        repeat: true
        running: editor.recording && editor.visible
        onTriggered: {
            if (!editor.host)
                return
            var so_far = chbIgnoreMouse.checked ? editor.host.parseMacroRecords(editor.recordOption(), true)
                                                : editor.host.parseMacroRecords(editor.recordOption())
            taMacro.text = so_far.join("\n")
            txtRecorded.text = qsTr("%1 lines recorded").arg(so_far.length)
        }
    }

    // Picking a point: the next left click anywhere on the desktop gives the cursor position.
    // The button's key state stays set after a press (its toggle state), so a click is a
    // change from the state seen when picking began.
    property bool stateAtPick: false
    onPickingChanged: if (picking && host) stateAtPick = host.isMouseLButtonClickedGlobally()
    Timer {
        interval: 50
        repeat: true
        running: editor.picking
        onTriggered: {
            if (!editor.host)
                return
            if (editor.host.isMouseLButtonClickedGlobally() !== editor.stateAtPick) {
                var p = editor.host.getCursorPos()
                // A click on the picking button itself is its own: it ends the picking.
                var b = btnPickPoint.mapToGlobal(0, 0)
                if (p.x >= b.x && p.x < b.x + btnPickPoint.width && p.y >= b.y && p.y < b.y + btnPickPoint.height)
                    return
                editor.picking = false
                editor.addLine("MouseMove, " + p.x + ", " + p.y)
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            // The file list keeps its width whatever file the editor shows.
            Layout.preferredWidth: 300
            Layout.minimumWidth: 300
            Layout.maximumWidth: 300
            Layout.fillHeight: true
            Label { text: qsTr("Macros"); font.pixelSize: 20; font.bold: true }
            FilePane {
                id: pane
                objectName: editor.paneName
                host: editor.host
                kind: "macro"
                nameFilters: ["*.ahk"]
                Layout.fillWidth: true
                Layout.fillHeight: true
                onFileChosen: function (absolutePath) { editor.showFile(absolutePath) }
            }
            Label {
                objectName: "txtMacroModified"
                visible: editor.isModified
                color: "#b06000"
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                text: qsTr("A macro in the device differs from its file.")
            }
            Button {
                objectName: "btnApplyMacros"
                visible: editor.writesToDevice
                text: qsTr("Write macros to the device")
                onClicked: editor.writeToDevice()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                // A long file name is cut in its middle, never pushing the buttons or the list aside.
                // The file's name: the list beside it shows the folder, and pointing at it the whole place.
                Label {
                    objectName: "txtMacroFile"
                    text: editor.currentFile !== "" ? pane.currentFile : qsTr("No macro file chosen")
                    HoverHandler { id: macroFileHover }
                    ToolTip.visible: macroFileHover.hovered && editor.currentFile !== ""
                    ToolTip.text: editor.currentFile
                    elide: Text.ElideMiddle
                    Layout.fillWidth: true
                    Layout.preferredWidth: 60
                    Layout.minimumWidth: 0
                }
                Label { id: txtRecorded; objectName: "txtRecorded"; visible: editor.recording }
                Button { objectName: "btnNewMacro"; text: qsTr("New macro"); onClicked: editor.newMacro() }
                Button {
                    objectName: "btnSaveMacro"
                    text: qsTr("Save")
                    enabled: editor.currentFile !== ""
                    onClicked: editor.save()
                }
            }
            ScrollView {
                id: svMacro
                objectName: "svMacro"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // A macro longer than the view shows its bar, not only while it scrolls.
                ScrollBar.vertical.policy: contentHeight > height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                TextArea {
                    id: taMacro
                    objectName: "taMacro"
                    font.family: "monospace"
                    placeholderText: "Sleep, 50"
                    // A macro line holds no tab: Tab and Shift+Tab go on to the next control.
                    Keys.onTabPressed: function (event) { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
                    Keys.onBacktabPressed: function (event) { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
                }
            }
            RowLayout {
                spacing: 6
                Label { text: qsTr("Add key") }
                TextField {
                    objectName: "tfMacroKey"
                    Layout.preferredWidth: 120
                    readOnly: true
                    placeholderText: qsTr("press a key")
                    Keys.onPressed: function (event) {
                        // Tab and Shift+Tab go on to the next control; a Tab line is recorded.
                        if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                            event.accepted = false
                            return
                        }
                        event.accepted = true
                        var shown = editor.keyTyped(event.modifiers, event.key)
                        if (shown !== "")
                            text = shown
                    }
                    Keys.onReleased: function (event) {
                        event.accepted = true
                        var shown = editor.keyReleased(event.modifiers, event.key)
                        if (shown !== "")
                            text = shown
                    }
                }
                Button {
                    id: btnPickPoint
                    objectName: "btnPickPoint"
                    text: editor.picking ? qsTr("Click anywhere...") : qsTr("Add a screen point")
                    onClicked: editor.picking = !editor.picking
                }
            }
            RowLayout {
                spacing: 6
                Button {
                    id: btnRecordMacro
                    objectName: "btnRecordMacro"
                    text: editor.recording ? qsTr("Stop recording") : qsTr("Record")
                    onClicked: editor.recording ? editor.stopRecording() : editor.askToRecord()
                }
                ComboBox {
                    id: cbRecordOption
                    objectName: "cbRecordOption"
                    Layout.preferredWidth: 170
                    model: [qsTr("Recorded pauses"), qsTr("Fixed pause"), qsTr("No pauses")]
                }
                SpinBox { id: sbPause; objectName: "sbPause"; editable: true; visible: cbRecordOption.currentIndex === 1; from: 1; to: 10000; value: 50 }
                CheckBox { id: chbIgnoreMouse; objectName: "chbIgnoreMouse"; text: qsTr("Keys only") }
                Item { Layout.fillWidth: true }
            }
            // A line of its own, so the rows keep their width while recording.
            Label {
                objectName: "txtRecordingStop"
                visible: editor.recording
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                text: qsTr("Esc stops the recording and keeps what it took.")
            }
            RowLayout {
                objectName: "rowRecordOver"
                visible: editor.askingToRecord
                spacing: 6
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: qsTr("The lines shown are not saved. Record over them?")
                }
                Button {
                    id: btnRecordOver
                    objectName: "btnRecordOver"
                    text: qsTr("Record over them")
                    onClicked: editor.startRecording()
                }
                Button {
                    objectName: "btnRecordOverNo"
                    text: qsTr("Cancel")
                    onClicked: {
                        editor.askingToRecord = false
                        btnRecordMacro.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
            }
        }
    }
}
