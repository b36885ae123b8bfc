import QtQuick
import QtQuick.Controls

// The keyboard's own settings: the keyboard mode and the designated keys of the Tolm design,
// and where Fn sits.
Item {
    id: keyboardPage
    property var host: null
    // Fn can take the right Windows key's place (the Lite).
    property bool fnSwap: false
    // Only the window of a keyboard with the choice has its slots.
    readonly property bool swapReached: fnSwap && !!host && typeof host.get_Fn_Rwin === "function"
                                        && typeof host.set_Fn_Rwin === "function"

    function load() {
        if (swapReached)
            cbFnRwin.checked = host.get_Fn_Rwin()
    }

    onVisibleChanged: if (visible) load()

    CheckBox {
        id: cbFnRwin
        objectName: "cbFnRwin"
        visible: keyboardPage.fnSwap
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.topMargin: options.contentBottom + 6
        text: qsTr("Fn takes the place of the right Windows key")
        onToggled: {
            if (!keyboardPage.swapReached)
                return
            keyboardPage.host.set_Fn_Rwin(checked)
            // The page shows what the keyboard has, whether or not the table was written.
            checked = keyboardPage.host.get_Fn_Rwin()
        }
    }
    OptionsPage {
        id: options
        objectName: "pageKeyboardOptions"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        host: keyboardPage.host
        visible: keyboardPage.visible
    }
}
