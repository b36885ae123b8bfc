import QtQuick
import QtQuick.Controls

// Leads from a device window back to the settings window's device list: the device window
// steps aside, and picking the device in the list brings it back.
Button {
    id: button
    objectName: "btnDeviceList"
    // The device window.
    property var host: null
    text: "\u2039 " + qsTr("Devices")
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Back to the device list")
    onClicked: if (host) host.hide()
}
