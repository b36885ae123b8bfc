import QtQuick
import "../common"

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

    // The entries, in the order they came: the PlainListEntry children of the column, made and
    // removed one at a time (an entry a caller holds stays what it was while others come and go).
    readonly property int entryCount: column.children.length
    Component {
        id: entryComponent
        PlainListEntry {
            property int type: 0
            property int did: -1
            property string path: ""
            // Its plug-in reads run: the window opens once they have ended.
            property bool beingRead: false
            // Picked while it was read: it opens when the reads end.
            property bool pickedWhileRead: false
            readonly property int index: list.indexOf(this)
            objectName: "deviceEntry"
            width: column.width
            text: beingRead ? qsTr("%1 (being read…)").arg(list.entryText(type, did)) + list.lang() : list.entryText(type, did)
            highlighted: index === list.currentIndex
            onClicked: {
                if (beingRead) {
                    pickedWhileRead = true
                    return
                }
                pick()
            }
            function pick() {
                list.currentIndex = index
                if (list.ready)
                    wSettings.showDevice(did, path)
                if (type === 2)
                    list.headsetPicked()
            }
        }
    }

    function entryAt(i) { return column.children[i] }
    function indexOf(entry) {
        for (var i = 0; i < column.children.length; ++i) {
            if (column.children[i] === entry)
                return i
        }
        return -1
    }
    function addDevice(type, did, path) {
        for (var i = 0; i < entryCount; ++i) {
            if (entryAt(i).did === did && entryAt(i).path === path)
                return
        }
        entryComponent.createObject(column, { "type": type, "did": did, "path": path })
        if (currentIndex < 0)
            currentIndex = 0
    }
    function setBeingRead(did, path, reading) {
        for (var i = 0; i < entryCount; ++i) {
            var entry = entryAt(i)
            if (entry.did === did && entry.path === path) {
                entry.beingRead = reading
                if (!reading && entry.pickedWhileRead) {
                    entry.pickedWhileRead = false
                    entry.pick()
                }
            }
        }
    }
    function removeDevice(did, path) {
        for (var i = entryCount - 1; i >= 0; --i) {
            var entry = entryAt(i)
            if (entry.did === did && entry.path === path) {
                entry.parent = null
                entry.destroy()
                // The current device stays current when one listed before it goes.
                if (i < currentIndex)
                    --currentIndex
            }
        }
        if (currentIndex >= entryCount)
            currentIndex = entryCount - 1
    }
    function getCurrentDeviceDid() {
        return currentIndex >= 0 ? entryAt(currentIndex).did : -1
    }
    function getCurrentDevicePath() {
        return currentIndex >= 0 ? entryAt(currentIndex).path : ""
    }
    function count() { return entryCount }
    function hasType(type) {
        for (var i = 0; i < entryCount; ++i) {
            if (entryAt(i).type === type)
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

    Text {
        id: heading
        color: pal.text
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

    Text {
        anchors.centerIn: parent
        color: pal.text
        width: parent.width - 24
        visible: list.entryCount === 0 && !notice.visible
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: list.lang() + qsTr("No supported device is connected.")
    }

    Flickable {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: notice.visible ? notice.bottom : heading.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 6
        clip: true
        visible: list.entryCount > 0
        contentHeight: column.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
        }
    }
}
