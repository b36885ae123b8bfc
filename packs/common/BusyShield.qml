import QtQuick
import QtQuick.Controls

// Laid over a device page while its device takes a change: the page takes no input meanwhile
// (the window holds it back), and after a moment the page says why; past a second it shows that
// the work goes on.
Item {
    id: shield
    anchors.fill: parent
    z: 100000
    visible: active

    property bool active: false
    // A mouse's page, or a keyboard's.
    property bool mouse: true
    property bool shown: false
    property bool longWait: false

    onActiveChanged: {
        shown = false
        longWait = false
        if (active) {
            showing.restart()
            lasting.restart()
        } else {
            showing.stop()
            lasting.stop()
        }
    }

    SystemPalette { id: pal }

    Timer { id: showing; interval: 80; onTriggered: shield.shown = true }
    Timer { id: lasting; interval: 1000; onTriggered: shield.longWait = true }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        visible: shield.shown
        color: "#40000000"
    }

    Rectangle {
        objectName: "busyNotice"
        anchors.centerIn: parent
        visible: shield.shown
        width: 340
        height: column.implicitHeight + 32
        radius: 8
        color: pal.window
        border.color: pal.mid
        border.width: 1

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 12

            Row {
                spacing: 12
                BusyIndicator {
                    width: 32
                    height: 32
                    running: shield.shown
                }
                Label {
                    objectName: "busyText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: column.width - 44
                    text: shield.mouse ? qsTr("The mouse is taking the change…") : qsTr("The keyboard is taking the change…")
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                }
            }

            ProgressBar {
                objectName: "busyProgress"
                visible: shield.longWait
                width: parent.width
                indeterminate: true
            }
        }
    }
}
