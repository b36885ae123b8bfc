import QtQuick
import QtQuick.Controls

// A mouse seen from above with its buttons numbered; clicking a button chooses it. marks holds
// one number per button: bit 0 not its default function, bit 1 a notice is set.
Item {
    id: picture
    property int buttonCount: 8
    property int currentButton: 0
    property var marks: []
    signal buttonClicked(int index)

    implicitWidth: 220
    implicitHeight: 300

    SystemPalette { id: pal }

    // Where each button sits, as fractions of the picture: left, right, wheel, then the side
    // and top buttons.
    readonly property var spots: [
        Qt.point(0.30, 0.18), Qt.point(0.70, 0.18), Qt.point(0.50, 0.20), Qt.point(0.08, 0.45),
        Qt.point(0.08, 0.60), Qt.point(0.50, 0.36), Qt.point(0.92, 0.45), Qt.point(0.92, 0.60)
    ]

    Rectangle {
        id: body
        anchors.centerIn: parent
        width: parent.width * 0.72
        height: parent.height * 0.92
        radius: width / 2
        color: pal.button
        border.color: pal.mid
        border.width: 2
        Rectangle {
            x: parent.width / 2 - 1
            y: 0
            width: 2
            height: parent.height * 0.32
            color: pal.mid
        }
    }

    Repeater {
        model: picture.buttonCount
        delegate: Rectangle {
            readonly property point spot: picture.spots[index % picture.spots.length]
            readonly property int mark: picture.marks[index] || 0
            objectName: "mouseButton" + index
            width: 30
            height: 30
            radius: 15
            x: spot.x * picture.width - width / 2
            y: spot.y * picture.height - height / 2
            color: index === picture.currentButton ? pal.highlight : pal.base
            border.color: (mark & 1) ? "#d08000" : pal.dark
            border.width: (mark & 1) ? 3 : 1
            Text {
                anchors.centerIn: parent
                text: index + 1
                font.bold: true
                color: index === picture.currentButton ? pal.highlightedText : pal.text
            }
            Rectangle {
                visible: (mark & 2) !== 0
                width: 9; height: 9; radius: 4.5
                anchors.right: parent.right
                anchors.top: parent.top
                color: "#2e7d32"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    picture.currentButton = index
                    picture.buttonClicked(index)
                }
            }
        }
    }
}
