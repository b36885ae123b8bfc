import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ".."

// The keyboard's own settings: where Fn sits, then the keyboard mode and the designated keys of
// the Tolm design.
Item {
    id: keyboardPage
    property var host: null

    function load() {
        if (host)
            cbFnRwin.checked = host.get_Fn_Rwin()
    }

    onVisibleChanged: if (visible) load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CheckBox {
            id: cbFnRwin
            objectName: "cbFnRwin"
            Layout.leftMargin: 12
            Layout.topMargin: 8
            text: qsTr("Fn takes the place of the right Windows key")
            onToggled: {
                if (!keyboardPage.host)
                    return
                keyboardPage.host.set_Fn_Rwin(checked)
                // The page shows what the keyboard has, whether or not the table was written.
                checked = keyboardPage.host.get_Fn_Rwin()
            }
        }
        OptionsPage {
            id: options
            objectName: "pageKeyboardOptions"
            Layout.fillWidth: true
            Layout.fillHeight: true
            host: keyboardPage.host
            visible: keyboardPage.visible
        }
    }
}
