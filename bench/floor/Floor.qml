import QtQuick

// A small page: a title, a line of text and a button-like rectangle, in a window of the settings
// window's size (its pixels, drawn twice, grow with the size: 3 MB each at 1024 x 768).
Rectangle {
    width: 1024
    height: 768
    color: "#202428"
    Column {
        anchors.centerIn: parent
        spacing: 12
        Text { text: "Floor"; color: "white"; font.pixelSize: 24 }
        Text { text: "A bare Qt Quick page beside a tray icon."; color: "#c0c4c8" }
        Rectangle {
            width: 120; height: 32; radius: 4; color: area.pressed ? "#4080c0" : "#306090"
            Text { anchors.centerIn: parent; text: "Button"; color: "white" }
            MouseArea { id: area; anchors.fill: parent }
        }
    }
}
