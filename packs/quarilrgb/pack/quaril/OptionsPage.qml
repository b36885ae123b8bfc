import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The keyboard's two option switches; the keyboard keeps them, so the page asks it whenever it
// is shown.
Item {
    id: options
    property var host: null

    function load() {
        if (!host)
            return
        cbFnRwin.checked = host.get_Fn_Rwin()
        cbConsecutive.checked = host.get_Consecutive()
    }

    onVisibleChanged: if (visible) load()

    ColumnLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 10

        Label { text: qsTr("Keyboard"); font.pixelSize: 20; font.bold: true }
        CheckBox {
            id: cbFnRwin
            objectName: "cbFnRwin"
            text: qsTr("Fn takes the place of the right Windows key")
            onToggled: {
                if (!options.host)
                    return
                options.host.set_Fn_Rwin(checked)
                checked = options.host.get_Fn_Rwin()
            }
        }
        CheckBox {
            id: cbConsecutive
            objectName: "cbConsecutive"
            text: qsTr("Consecutive key presses")
            onToggled: {
                if (!options.host)
                    return
                options.host.set_Consecutive(checked)
                checked = options.host.get_Consecutive()
            }
        }
    }
}
