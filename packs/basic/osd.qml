import QtQuick

// The on-screen notices. The program calls addOsd, removeOsd and addBluePrint; position, font
// size and colour are indexes: position 0-8 is a 3 x 3 grid read row by row (4 the centre),
// font size 0-3 grows, colour -1 is the kind's own colour.
Item {
    id: root
    property int desktopWidth: 1024
    property int desktopHeight: 768
    property int nextId: 1
    width: desktopWidth
    height: desktopHeight

    function lang() { return typeof wOSD !== "undefined" && wOSD ? wOSD.emptyString : "" }
    readonly property var colours: ["#ffffff", "#ffd54f", "#4fc3f7", "#81c784", "#e57373", "#ba68c8"]
    // S reads like a window's own words, a little larger; each size is a step up.
    readonly property var fontSizes: [16, 24, 36, 52]
    // Long words break into lines no wider than a device window, and inside the screen.
    readonly property real textRoom: Math.min(640, width - 80 - 48)

    ListModel { id: notices }

    function colourOf(kind, colour) {
        if (colour >= 0 && colour < colours.length)
            return colours[colour]
        return kind === 5 ? "#90caf9" : colours[0]
    }

    function addOsd(kind, text, duration, position, fontSize, colour) {
        var id = nextId++
        notices.append({ "noticeId": id, "kind": kind, "message": String(text), "duration": Number(duration),
                         "position": position, "fontSize": fontSize, "colour": colour })
        return id
    }

    function removeOsd(id) {
        for (var i = notices.count - 1; i >= 0; --i) {
            if (notices.get(i).noticeId === id)
                notices.remove(i)
        }
    }

    function addBluePrint(text, fontSize, colour) {
        return addOsd(5, text, 3000, 4, fontSize, colour)
    }

    function noticeCount() { return notices.count }

    // Where the notices are, as [x, y, width, height] lists.
    function noticeRects() {
        var rects = []
        for (var i = 0; i < noticeItems.count; ++i) {
            var item = noticeItems.itemAt(i)
            if (item)
                rects.push([Math.floor(item.x), Math.floor(item.y), Math.ceil(item.width), Math.ceil(item.height)])
        }
        return rects
    }

    // Notices at one position stand one after the other, the newer further from the edge, so a
    // newer one never covers an older one.
    function stackOffset(index, position) {
        var offset = 0
        for (var i = 0; i < index && i < noticeItems.count; ++i) {
            var item = noticeItems.itemAt(i)
            if (item && item.position === position)
                offset += item.height + 8
        }
        return offset
    }

    // The height of the first notice at the position, up to the one at index (its own).
    function firstHeight(index, position, own) {
        for (var i = 0; i < index && i < noticeItems.count; ++i) {
            var item = noticeItems.itemAt(i)
            if (item && item.position === position)
                return item.height
        }
        return own
    }

    function tellWindow() {
        if (typeof wOSD !== "undefined" && wOSD)
            wOSD.noticesChanged()
    }

    Repeater {
        id: noticeItems
        model: notices
        onItemAdded: root.tellWindow()
        onItemRemoved: root.tellWindow()
        delegate: Rectangle {
            id: notice
            objectName: "osdNotice"
            property int noticeId: model.noticeId
            property int kind: model.kind
            property string message: model.message
            property int duration: model.duration
            property int position: model.position
            property int fontSize: model.fontSize
            property int colour: model.colour
            readonly property string shownText: {
                root.lang()
                if (kind === 2) return qsTr("DPI") + " " + message
                if (kind === 4) return qsTr("Volume") + " " + message
                return message
            }
            readonly property int column: position >= 0 && position <= 8 ? position % 3 : 1
            readonly property int row: position >= 0 && position <= 8 ? Math.floor(position / 3) : 1

            width: label.width + 48
            height: label.height + 24
            radius: 12
            color: "#c0202020"
            x: column === 0 ? 40 : column === 1 ? (root.width - width) / 2 : root.width - width - 40
            readonly property real stacked: { noticeItems.count; height; return root.stackOffset(index, position) }
            // In the middle row the first notice is centred and the others follow below it.
            readonly property real firstHeight: { noticeItems.count; height; return root.firstHeight(index, position, height) }
            y: (row === 0 ? 40 : row === 1 ? (root.height - firstHeight) / 2 : root.height - height - 80)
               + (row === 2 ? -stacked : stacked)

            // A notice's words are shown as they are (a timer's text is a user's, never markup)
            // and break into lines rather than run off the screen.
            Text {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, root.textRoom)
                height: Math.min(implicitHeight, root.height - 120 - 24)
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                // Words too many for the screen at the chosen size are drawn smaller.
                fontSizeMode: Text.Fit
                minimumPixelSize: 12
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: notice.shownText
                color: root.colourOf(notice.kind, notice.colour)
                font.pixelSize: root.fontSizes[Math.max(0, Math.min(3, notice.fontSize))]
                font.bold: notice.kind !== 0
            }

            // A click ends the notice.
            MouseArea {
                anchors.fill: parent
                onPressed: function(mouse) {
                    var p = mapToItem(root, mouse.x, mouse.y)
                    if (typeof wOSD !== "undefined" && wOSD)
                        wOSD.osdPressed(Math.round(p.x), Math.round(p.y))
                    Qt.callLater(root.removeOsd, notice.noticeId)
                }
            }

            // Every notice ends: one given no time goes at once.
            Timer {
                running: true
                interval: Math.max(1, notice.duration)
                onTriggered: root.removeOsd(notice.noticeId)
            }
        }
    }
}
