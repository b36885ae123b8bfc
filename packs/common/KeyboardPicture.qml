import QtQuick
import QtQuick.Controls

// A keyboard drawn key by key; clicking a key chooses it. keys lists the device's keys as
// { index, usage, name }: index is the device's own key number, usage the HID keyboard usage
// that places the key on a full-size layout. Keys the layout does not know (extra and macro
// keys) line up in a row of their own above it. marks maps a key index to its state bits:
// bit 0 not its default function, bit 1 a notice is set, bit 2 a key of its own per profile.
Item {
    id: picture
    property var keys: []
    property int currentKey: -1
    property var marks: ({})
    // Key index -> colour the key is drawn in (a lighting picture); keys not listed keep the
    // palette's.
    property var keyColours: ({})
    signal keyClicked(int index)

    implicitWidth: 800
    implicitHeight: 280

    SystemPalette { id: pal }

    // HID usage -> [x, row, width, height] in key units on the full-size layout.
    readonly property var layout: {
        var l = {}
        function put(usage, x, row, w, h) { l[usage] = [x, row, w || 1, h || 1] }
        function run(first, count, x, row) { for (var i = 0; i < count; ++i) put(first + i, x + i, row) }
        function list(usages, x, row) { for (var i = 0; i < usages.length; ++i) put(usages[i], x + i, row) }
        // function row
        put(0x29, 0, 0)
        run(0x3A, 4, 2, 0); run(0x3E, 4, 6.5, 0); run(0x42, 4, 11, 0)
        run(0x46, 3, 15.25, 0)
        // digits
        put(0x35, 0, 1.25); run(0x1E, 10, 1, 1.25); put(0x2D, 11, 1.25); put(0x2E, 12, 1.25); put(0x2A, 13, 1.25, 2)
        list([0x49, 0x4A, 0x4B], 15.25, 1.25); list([0x53, 0x54, 0x55, 0x56], 18.5, 1.25)
        // top letter row
        put(0x2B, 0, 2.25, 1.5)
        list([0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30], 1.5, 2.25)
        put(0x31, 13.5, 2.25, 1.5)
        list([0x4C, 0x4D, 0x4E], 15.25, 2.25); list([0x5F, 0x60, 0x61], 18.5, 2.25); put(0x57, 21.5, 2.25, 1, 2)
        // home row
        put(0x39, 0, 3.25, 1.75)
        list([0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34], 1.75, 3.25)
        put(0x28, 12.75, 3.25, 2.25)
        list([0x5C, 0x5D, 0x5E], 18.5, 3.25)
        // bottom letter row
        put(0xE1, 0, 4.25, 2.25)
        list([0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38], 2.25, 4.25)
        put(0xE5, 12.25, 4.25, 2.75)
        put(0x52, 16.25, 4.25)
        list([0x59, 0x5A, 0x5B], 18.5, 4.25); put(0x58, 21.5, 4.25, 1, 2)
        // space row
        put(0xE0, 0, 5.25, 1.25); put(0xE3, 1.25, 5.25, 1.25); put(0xE2, 2.5, 5.25, 1.25); put(0x2C, 3.75, 5.25, 6.25)
        put(0xE6, 10, 5.25, 1.25); put(0xE7, 11.25, 5.25, 1.25); put(0x65, 12.5, 5.25, 1.25); put(0xE4, 13.75, 5.25, 1.25)
        list([0x50, 0x51, 0x4F], 15.25, 5.25); put(0x62, 18.5, 5.25, 2); put(0x63, 20.5, 5.25)
        return l
    }

    // HID usage -> the legend the key cap prints, where the key's name runs two words together
    // that a cap shows on two lines.
    readonly property var capLegends: ({ 0x47: "Scroll Lock", 0x48: "Pause Break", 0x53: "Num Lock" })

    // Every key with its place; unknown usages after one another on the row above.
    readonly property var placed: {
        var out = []
        var extraX = 0
        for (var i = 0; i < keys.length; ++i) {
            var k = keys[i]
            var spot = layout[k.usage]
            if (spot === undefined) {
                spot = [extraX, -1.25, 1, 1]
                extraX += 1
            }
            var cap = capLegends[k.usage]
            out.push({ index: k.index, name: cap !== undefined ? cap : k.name, x: spot[0], row: spot[1], w: spot[2], h: spot[3] })
        }
        return out
    }
    readonly property bool hasExtraRow: {
        for (var i = 0; i < placed.length; ++i) {
            if (placed[i].row < 0)
                return true
        }
        return false
    }
    readonly property real topRows: hasExtraRow ? 1.25 : 0
    readonly property real unit: Math.min(width / 22.5, height / (6.25 + topRows))

    Repeater {
        model: picture.placed
        delegate: Rectangle {
            readonly property int mark: picture.marks[modelData.index] || 0
            readonly property bool chosen: modelData.index === picture.currentKey
            readonly property var lit: picture.keyColours[modelData.index]
            objectName: "key" + modelData.index
            x: modelData.x * picture.unit + 1
            y: (modelData.row + picture.topRows) * picture.unit + 1
            width: modelData.w * picture.unit - 2
            height: modelData.h * picture.unit - 2
            radius: 3
            color: lit !== undefined ? lit : chosen ? pal.highlight : pal.button
            border.color: chosen && lit !== undefined ? pal.highlight : (mark & 1) ? "#d08000" : pal.mid
            border.width: chosen && lit !== undefined ? 3 : (mark & 1) ? 2 : 1
            Text {
                anchors.fill: parent
                anchors.margins: 2
                // The picture's place already says which block a key is in.
                text: modelData.name.replace(" (Keypad)", "").replace("(Keypad)", "")
                font.pixelSize: Math.max(7, picture.unit * 0.26)
                // Names break between words only; a word too long for its cap is drawn smaller.
                fontSizeMode: Text.Fit
                minimumPixelSize: 6
                maximumLineCount: 2
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                color: parent.lit !== undefined ? (Qt.color(parent.lit).hslLightness > 0.55 ? "black" : "white")
                                                : parent.chosen ? pal.highlightedText : pal.buttonText
            }
            Rectangle {
                visible: (parent.mark & 2) !== 0
                width: 6; height: 6; radius: 3
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 2
                color: "#2e7d32"
            }
            Rectangle {
                visible: (parent.mark & 4) !== 0
                width: 6; height: 6; radius: 3
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 2
                color: "#1565c0"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    picture.currentKey = modelData.index
                    picture.keyClicked(modelData.index)
                }
            }
        }
    }
}
