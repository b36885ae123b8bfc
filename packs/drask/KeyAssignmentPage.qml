import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "models.js" as Models

// Key assignment by category: the window shows a key's function through setKeyDefinition and
// the number of keys on the left button through setLBtnCount.
Item {
    id: page
    property string modelKey: ""
    property int lBtnCount: 0
    property var categoryList: Models.categories(modelKey)
    property string currentText: ""
    visible: false

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

    function rowOfCategory(category) {
        for (var i = 0; i < categoryList.length; ++i) {
            if (categoryList[i].category === category)
                return i
        }
        return 0
    }

    function kind() {
        var entry = categoryList[cbCategory.currentIndex]
        return entry ? entry.kind : "function"
    }

    // Shows the key's function as the window found it.
    function setKeyDefinition(category, index, args) {
        cbCategory.currentIndex = rowOfCategory(category)
        cbFunction.currentIndex = index
        var first = args && args.length > 0 ? String(args[0]) : ""
        tfArgument.text = kind() === "launch" ? first : ""
        tfKeyboardKeys.text = kind() === "keyboard" ? first : ""
        var entry = categoryList[cbCategory.currentIndex]
        if (entry.kind === "keyboard" || entry.kind === "macro")
            currentText = entry.name + (first !== "" ? ": " + first : "")
        else
            currentText = entry.functions[index] !== undefined ? entry.functions[index] : entry.name
    }

    function setLBtnCount(count) {
        lBtnCount = count
    }

    function selectCurrentKey() {
        var w = dw()
        if (w)
            w.selectKey(cbKey.currentIndex)
    }

    function assign() {
        var w = dw()
        if (!w)
            return
        var entry = categoryList[cbCategory.currentIndex]
        if (entry.kind === "function")
            w.setKeyDefinition(cbKey.currentIndex, entry.category, cbFunction.currentIndex)
        else if (entry.kind === "launch")
            w.setKeyDefinition(cbKey.currentIndex, entry.category, cbFunction.currentIndex, [tfArgument.text])
        else if (entry.kind === "macro" && fbKAMacro.currentFile !== "")
            w.setMacroKey(cbKey.currentIndex, fbKAMacro.currentFile, cbMacroMode.currentIndex, sbRepeat.value)
        w.selectKey(cbKey.currentIndex)
    }

    onVisibleChanged: if (visible) selectCurrentKey()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label { text: qsTr("Key Assignment"); font.pixelSize: 20; font.bold: true; color: "white" }

        GridLayout {
            columns: 2
            columnSpacing: 12
            rowSpacing: 8

            Label { text: qsTr("Button"); color: "white" }
            ComboBox {
                id: cbKey
                objectName: "cbKey"
                Layout.preferredWidth: 260
                model: [qsTr("Button 1"), qsTr("Button 2"), qsTr("Button 3"), qsTr("Button 4"),
                        qsTr("Button 5"), qsTr("Button 6"), qsTr("Button 7"), qsTr("Button 8")]
                onActivated: page.selectCurrentKey()
            }

            Label { text: qsTr("Now"); color: "white" }
            Label { objectName: "txtKeyFunction"; text: page.currentText; color: "#9fd3ff" }

            Label { text: qsTr("Category"); color: "white" }
            ComboBox {
                id: cbCategory
                objectName: "cbCategory"
                Layout.preferredWidth: 260
                model: page.categoryList.map(function (c) { return c.name })
                onActivated: cbFunction.currentIndex = 0
            }

            Label { text: qsTr("Function"); color: "white"; visible: cbFunction.visible }
            ComboBox {
                id: cbFunction
                objectName: "cbFunction"
                Layout.preferredWidth: 260
                visible: page.kind() === "function" || page.kind() === "launch"
                model: page.categoryList[cbCategory.currentIndex] ? page.categoryList[cbCategory.currentIndex].functions : []
            }

            Label { text: qsTr("Program, site or folder"); color: "white"; visible: tfArgument.visible }
            TextField {
                id: tfArgument
                objectName: "tfArgument"
                Layout.preferredWidth: 260
                visible: page.kind() === "launch"
            }

            Label { text: qsTr("Press the keys"); color: "white"; visible: tfKeyboardKeys.visible }
            TextField {
                id: tfKeyboardKeys
                objectName: "tfKeyboardKeys"
                Layout.preferredWidth: 260
                visible: page.kind() === "keyboard"
                readOnly: true
                placeholderText: qsTr("Type a key combination")
                Keys.onPressed: function (event) {
                    var w = page.dw()
                    if (w) {
                        var t = w.setKeyboardKeys(cbKey.currentIndex, event.modifiers, event.key)
                        if (t !== "")
                            text = t
                    }
                    event.accepted = true
                }
            }

            Label { text: qsTr("Macro file"); color: "white"; visible: fbKAMacro.visible }
            FileBrowser {
                id: fbKAMacro
                objectName: "fbKAMacro"
                Layout.preferredWidth: 260
                visible: page.kind() === "macro"
                nameFilters: ["*.ahk"]
            }

            Label { text: qsTr("Play"); color: "white"; visible: cbMacroMode.visible }
            RowLayout {
                visible: page.kind() === "macro"
                ComboBox {
                    id: cbMacroMode
                    objectName: "cbMacroMode"
                    Layout.preferredWidth: 180
                    model: [qsTr("Once"), qsTr("Repeat"), qsTr("While held"), qsTr("Toggle")]
                }
                SpinBox {
                    id: sbRepeat
                    objectName: "sbRepeat"
                    from: 1
                    to: 255
                    value: 1
                    enabled: cbMacroMode.currentIndex === 1
                }
            }
        }

        RowLayout {
            spacing: 10
            Button {
                objectName: "btnAssign"
                text: qsTr("Assign")
                enabled: page.kind() !== "keyboard"
                onClicked: page.assign()
            }
            Button {
                objectName: "btnKeyDefault"
                text: qsTr("Default")
                onClicked: {
                    var w = page.dw()
                    if (w)
                        w.setKeyDefinition(cbKey.currentIndex, 0)
                }
            }
        }

        Label {
            objectName: "txtLBtnCount"
            color: "#8a929c"
            text: page.lBtnCount === 1 ? qsTr("One button is the left button.")
                                       : page.lBtnCount + " " + qsTr("buttons are the left button.")
        }

        Item { Layout.fillHeight: true }
    }
}
