import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The macro manager: macro files of the model's folder, their lines, recording, and writing
// changed macros into the mouse.
Item {
    id: page
    property bool isModified: false
    property bool recording: false
    visible: false

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function showFile(path) {
        var w = dw()
        if (!w)
            return
        taMacro.text = w.loadMacro(path).join("\n")
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        ColumnLayout {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            Label { text: qsTr("Macros"); font.pixelSize: 20; font.bold: true; color: "white" }
            FileBrowser {
                id: fbMMMacro
                objectName: "fbMMMacro"
                Layout.fillWidth: true
                Layout.fillHeight: true
                nameFilters: ["*.ahk"]
                onFileChosen: function (absolutePath) { page.showFile(absolutePath) }
            }
            Label {
                objectName: "txtMacroModified"
                visible: page.isModified
                color: "#ffb454"
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                text: qsTr("A macro in the mouse differs from its file.")
            }
            Button {
                objectName: "btnApplyMacros"
                text: qsTr("Write macros to the mouse")
                onClicked: {
                    var w = page.dw()
                    if (!w)
                        return
                    w.applyMacros()
                    page.isModified = w.isMacroModified()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label { text: fbMMMacro.currentFile !== "" ? fbMMMacro.currentFile : qsTr("No macro file chosen"); color: "white" }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextArea {
                    id: taMacro
                    objectName: "taMacro"
                    font.family: "monospace"
                    placeholderText: qsTr("Sleep, 50")
                }
            }
            RowLayout {
                spacing: 10
                Button {
                    objectName: "btnRecordMacro"
                    text: page.recording ? qsTr("Stop recording") : qsTr("Record")
                    onClicked: {
                        var w = page.dw()
                        if (!w)
                            return
                        if (!page.recording) {
                            page.recording = w.macroRecordStart()
                        } else {
                            var lines = w.macroRecordStop(0, chbIgnoreMouse.checked)
                            page.recording = false
                            if (lines.length > 0)
                                taMacro.text = lines.join("\n")
                        }
                    }
                }
                CheckBox { id: chbIgnoreMouse; objectName: "chbIgnoreMouse"; text: qsTr("Keys only") }
                Button {
                    objectName: "btnSaveMacro"
                    text: qsTr("Save")
                    enabled: fbMMMacro.currentFile !== ""
                    onClicked: {
                        var w = page.dw()
                        if (!w)
                            return
                        var lines = taMacro.text.length > 0 ? taMacro.text.split("\n") : []
                        w.syncMacro(fbMMMacro.currentFile, lines)
                        page.isModified = w.isMacroModified()
                    }
                }
            }
        }
    }
}
