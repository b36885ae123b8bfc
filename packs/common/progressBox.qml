import QtQuick
import QtQuick.Controls

// The download progress. The program sends 0-100 while a transfer runs and 101 when it has
// ended; the page then closes the box.
Rectangle {
    id: root
    width: 213
    height: 193
    color: pal.window
    border.color: pal.mid
    border.width: 1
    radius: 8

    property int progress: 0
    readonly property bool ready: typeof wProgressBox !== "undefined" && wProgressBox !== null

    SystemPalette { id: pal }

    function showProgress(value) {
        root.progress = value
        if (value > 100)
            closing.restart()
    }

    Timer {
        id: closing
        interval: 600
        onTriggered: if (root.ready) wProgressBox.accept()
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 14

        Label {
            text: root.progress > 100 ? qsTr("Download finished") : qsTr("Downloading...")
            font.pixelSize: 16
            font.bold: true
        }

        ProgressBar {
            objectName: "progressBar"
            width: parent.width
            from: 0
            to: 100
            value: Math.min(root.progress, 100)
        }

        Label {
            objectName: "progressText"
            text: Math.min(root.progress, 100) + " %"
            font.pixelSize: 22
        }
    }
}
