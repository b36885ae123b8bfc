import QtQuick
import QtQuick.Controls

// The connected devices. The program adds and removes entries and asks for the current one;
// picking an entry opens its window.
Rectangle {
    id: list
    property int currentIndex: -1
    // Why a connected device is missing from the list, with the command that mends it.
    property string permissionNotice: ""
    // The model name of each row of the device table, by device id. Without an initial value:
    // the headset's objects published later make the page evaluate its initial values again,
    // which would empty the list the program set.
    property var modelNames
    // A headset has no window of its own: its entry asks for the headset page.
    signal headsetPicked()
    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }
    color: pal.base
    border.color: pal.mid
    radius: 4

    SystemPalette { id: pal }
    ListModel { id: entries }

    function addDevice(type, did, path) {
        for (var i = 0; i < entries.count; ++i) {
            if (entries.get(i).did === did && entries.get(i).path === path)
                return
        }
        entries.append({ "type": type, "did": did, "path": path })
        if (currentIndex < 0)
            currentIndex = 0
    }
    function removeDevice(did, path) {
        for (var i = entries.count - 1; i >= 0; --i) {
            if (entries.get(i).did === did && entries.get(i).path === path)
                entries.remove(i)
        }
        if (currentIndex >= entries.count)
            currentIndex = entries.count - 1
    }
    function getCurrentDeviceDid() {
        return currentIndex >= 0 ? entries.get(currentIndex).did : -1
    }
    function getCurrentDevicePath() {
        return currentIndex >= 0 ? entries.get(currentIndex).path : ""
    }
    function count() { return entries.count }
    function hasType(type) {
        for (var i = 0; i < entries.count; ++i) {
            if (entries.get(i).type === type)
                return true
        }
        return false
    }
    function typeName(type) {
        lang()
        switch (type) {
        case 0: return qsTr("Mouse")
        case 1: return qsTr("Keyboard")
        case 2: return qsTr("Headset")
        case 3: return qsTr("Firmware updater")
        default: return qsTr("Device")
        }
    }

    // What the list calls a device: its model, or its kind when the table names none.
    function entryText(type, did) {
        var names = modelNames ? modelNames : []
        var name = did >= 0 && did < names.length ? names[did] : ""
        return name !== "" ? name : typeName(type)
    }

    Label {
        id: heading
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 10
        text: list.lang() + qsTr("Devices")
        font.pixelSize: 18
        font.bold: true
    }

    TextEdit {
        id: notice
        objectName: "permissionNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.margins: 10
        visible: list.permissionNotice !== ""
        height: visible ? implicitHeight : 0
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: pal.text
        selectionColor: pal.highlight
        font.pixelSize: 12
        text: list.permissionNotice
    }

    Label {
        anchors.centerIn: parent
        width: parent.width - 24
        visible: entries.count === 0 && !notice.visible
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: list.lang() + qsTr("No supported device is connected.")
    }

    ListView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: notice.visible ? notice.bottom : heading.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 6
        clip: true
        visible: entries.count > 0
        model: entries
        delegate: ItemDelegate {
            objectName: "deviceEntry"
            width: ListView.view.width
            text: list.entryText(model.type, model.did)
            highlighted: index === list.currentIndex
            onClicked: {
                list.currentIndex = index
                if (list.ready)
                    wSettings.showDevice(model.did, model.path)
                if (model.type === 2)
                    list.headsetPicked()
            }
        }
    }
}
