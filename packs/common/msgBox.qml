import QtQuick
import QtQuick.Controls

// The message box. The program calls showMsg(type, message, button texts, gotoUrl); a button
// ends the dialog with its index as the result (wMsgBox.done).
Rectangle {
    id: root
    width: 490
    height: 320
    color: pal.window
    border.color: pal.mid
    border.width: 1
    radius: 8

    property int type: -1
    property string message: ""
    property var buttonTexts: ["", "", ""]
    property int gotoUrl: 0
    // A caller's own title; empty for the type's.
    property string customTitle: ""

    readonly property bool ready: typeof wMsgBox !== "undefined" && wMsgBox !== null
    function lang() { return ready ? wMsgBox.emptyString : "" }

    SystemPalette { id: pal }

    readonly property string title: {
        lang()
        if (customTitle !== "")
            return customTitle
        switch (type) {
        case 0: return qsTr("Unsaved changes")
        case 4: return qsTr("Two identical devices")
        case 6: return gotoUrl === 1 ? qsTr("Firmware update") : qsTr("KELM")
        default: return qsTr("KELM")
        }
    }

    readonly property string shownMessage: {
        lang()
        switch (type) {
        case 0: return qsTr("Some settings have not been saved yet. Do you want to save them before leaving?")
        case 1: return qsTr("The device application asks for your confirmation. Do you want to go on?")
        case 2: return qsTr("Do you want to disable this key?")
        case 3: return message
        case 4: return qsTr("When two identical devices are connected, KELM program errors may occur. Please connect only one of them.")
        case 5: return qsTr("Do you want to disable this timer?")
        default: return message
        }
    }

    readonly property var shownButtons: {
        lang()
        switch (type) {
        case 0: return [qsTr("Save"), qsTr("Don't save"), qsTr("Cancel")]
        case 1: case 2: case 5: return [qsTr("Yes"), qsTr("No"), ""]
        case 3: case 4: return [qsTr("Ok"), "", ""]
        default:
            // A notice without buttons still needs a way to close it.
            if (buttonTexts[0] === "" && buttonTexts[1] === "" && buttonTexts[2] === "")
                return [qsTr("Ok"), "", ""]
            return buttonTexts
        }
    }

    function showMsg(type, msg, btn0, btn1, btn2, gotoUrl, title) {
        root.customTitle = title !== undefined && title !== null ? title : ""
        root.type = type
        root.message = msg
        root.buttonTexts = [btn0, btn1, btn2]
        root.gotoUrl = gotoUrl
        autoSave.checked = false
        // As tall as what it shows: the column is laid out now, not at the next frame.
        content.forceLayout()
        if (ready)
            wMsgBox.setHeight(Math.min(600, content.implicitHeight + 48))
    }

    function answer(index) {
        if (ready)
            wMsgBox.done(index)
    }

    component MsgButton: Button {
        property int index
        objectName: "msgButton" + index
        visible: root.shownButtons[index] !== ""
        text: root.shownButtons[index]
        highlighted: index === 0
        onClicked: root.answer(index)
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16

        Label {
            objectName: "msgTitle"
            text: root.title
            font.pixelSize: 20
            font.bold: true
        }

        Label {
            objectName: "msgText"
            width: parent.width
            text: root.shownMessage
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }

        Label {
            visible: root.type === 6 && root.gotoUrl === 1
            width: parent.width
            text: { root.lang(); return qsTr("Keep the device connected until the update has finished.") }
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: pal.mid
        }

        CheckBox {
            id: autoSave
            objectName: "chbMsgAutoSave"
            visible: root.type === 0
            text: { root.lang(); return qsTr("Always save changes when leaving") }
            onToggled: if (root.ready) wMsgBox.setAutoSaveWhenKelmExit(checked)
        }

        Row {
            anchors.right: parent.right
            spacing: 12
            MsgButton { index: 0 }
            MsgButton { index: 1 }
            MsgButton { index: 2 }
        }
    }
}
