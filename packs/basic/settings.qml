import QtQuick
import QtQuick.Controls

// Stand-in settings page until the settings pack is in place: the device list and the window
// slots the program relies on.
Rectangle {
    id: root
    objectName: "settingsRoot"
    width: 1024
    height: 690
    color: palette.window
    property string skinPath: ""

    SystemPalette { id: palette }

    ListModel { id: devicesModel }

    Item {
        id: deviceList
        objectName: "console"
        property int currentIndex: -1
        function addDevice(type, did, path) {
            devicesModel.append({ "type": type, "did": did, "path": path })
            if (currentIndex < 0)
                currentIndex = 0
        }
        function removeDevice(did, path) {
            for (var i = devicesModel.count - 1; i >= 0; --i) {
                var entry = devicesModel.get(i)
                if (entry.did === did && entry.path === path)
                    devicesModel.remove(i)
            }
            if (currentIndex >= devicesModel.count)
                currentIndex = devicesModel.count - 1
        }
        function getCurrentDeviceDid() {
            return currentIndex >= 0 ? devicesModel.get(currentIndex).did : -1
        }
        function getCurrentDevicePath() {
            return currentIndex >= 0 ? devicesModel.get(currentIndex).path : ""
        }
        function count() { return devicesModel.count }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Row {
            spacing: 16
            Label {
                text: "KELM" + (typeof wSettings !== "undefined" && wSettings ? " " + wSettings.getKelmVersion() : "")
                font.pixelSize: 32
                font.bold: true
            }
            Button {
                text: qsTr("Minimize")
                onClicked: if (typeof wSettings !== "undefined" && wSettings) wSettings.hide()
            }
        }

        Label {
            text: devicesModel.count === 0 ? qsTr("No supported device is connected.")
                                           : qsTr("Connected devices:")
            font.pixelSize: 18
        }

        ListView {
            width: parent.width
            height: 400
            model: devicesModel
            delegate: ItemDelegate {
                width: ListView.view.width
                text: "#" + model.did + "  " + model.path
                highlighted: index === deviceList.currentIndex
                onClicked: {
                    deviceList.currentIndex = index
                    if (typeof wSettings !== "undefined" && wSettings)
                        wSettings.showDevice(model.did, model.path)
                }
            }
        }
    }
}
