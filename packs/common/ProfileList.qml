import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The profile list of a device window: choosing a profile makes it the device's active one;
// below it the chosen profile's name, hot key and the programs that switch to it. The window
// calls setProfileName, setCurrentProfile and refreshProfile.
Pane {
    id: menu
    property var host: null
    property int profileCount: 6
    property int currentProfile: 0
    property bool shown: false
    // How many programs a profile can be matched with.
    property int matchCount: 3
    property string hotKeyMessage: ""
    // The title of the last window in front whose program could not be found.
    property string unnamedProgram: ""
    // Devices without profile hot keys show no hot-key field.
    property bool hasHotKeys: true
    // The page reads the current profile again.
    signal profileChanged()
    // A profile got a new name; other lists of profile names follow.
    signal renamed(int index, string name)

    implicitWidth: 220

    function setProfileName(index, name) {
        while (names.count <= index)
            names.append({ "name": qsTr("Profile") + " " + (names.count + 1) })
        names.setProperty(index, "name", name)
    }

    function setCurrentProfile(index) {
        if (index === currentProfile && shown)
            return
        shown = true
        currentProfile = index
        loadDetails()
        profileChanged()
    }

    function refreshProfile() {
        loadDetails()
        profileChanged()
    }

    function choose(index) {
        if (!host)
            return
        host.setCurrentProfile(index)
        host.applyProfile()
        setCurrentProfile(index)
    }

    function loadDetails() {
        if (!host)
            return
        hotKeyMessage = ""
        if (hasHotKeys) {
            tfHotKey.text = host.getProfileHotKey(currentProfile)
            // A stored key the desktop refused at start stays stored; the page says why.
            if (typeof host.hotKeyNotice === "function" && tfHotKey.text !== "") {
                var notice = host.hotKeyNotice(tfHotKey.text)
                if (notice !== "")
                    hotKeyMessage = qsTr("%1 is not registered: %2").arg(tfHotKey.text).arg(notice)
            }
        }
        for (var i = 0; i < matchCount; ++i) {
            var field = matches.itemAt(i)
            if (field)
                field.text = host.getProfileMatch(currentProfile, i)
        }
        readUnnamedProgram()
    }

    function readUnnamedProgram() {
        unnamedProgram = host && typeof host.foregroundWithoutProgram === "function" ? host.foregroundWithoutProgram() : ""
    }
    // Coming back from the program that did not switch, the page says why.
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                menu.readUnnamedProgram()
        }
    }

    function rename(to) {
        if (!host || currentProfile >= names.count || to === "")
            return false
        // A name of blanks leaves the profile's button blank.
        if (to.trim() === "") {
            host.tell(qsTr("A profile name needs more than blanks."))
            return false
        }
        if (!host.profileRename(currentProfile, names.get(currentProfile).name, to))
            return false
        setProfileName(currentProfile, to)
        renamed(currentProfile, to)
        return true
    }

    // The name of another profile whose hot key the text is; "" when none has it.
    function holderOf(text) {
        for (var i = 0; i < names.count; ++i) {
            if (i !== currentProfile && host.getProfileHotKey(i).toLowerCase() === text.toLowerCase())
                return names.get(i).name
        }
        return ""
    }

    // A typed hot key is taken only when no other profile has it and it can be registered.
    function setHotKey(text) {
        if (!host)
            return false
        var accepted = host.setProfileHotKey(currentProfile, text)
        if (text !== "" && accepted === "") {
            var holder = holderOf(text)
            var why = typeof host.hotKeyRefusal === "function" ? host.hotKeyRefusal() : ""
            hotKeyMessage = holder !== "" ? qsTr("%1 is already the hot key of %2.").arg(text).arg(holder)
                                          : qsTr("This hot key is already used or cannot be registered.") + (why !== "" ? " " + why : "")
            tfHotKey.text = host.getProfileHotKey(currentProfile)
            return false
        }
        hotKeyMessage = ""
        tfHotKey.text = accepted
        return true
    }

    function setMatch(index, fileName) {
        if (!host)
            return
        var field = matches.itemAt(index)
        var stored = host.setProfileMatch(currentProfile, index, fileName)
        if (field)
            field.text = stored
    }

    ListModel { id: names }

    // One row for each profile the device has: a model's count may come after the list was made.
    function fitNames() {
        while (names.count > profileCount)
            names.remove(names.count - 1)
        while (names.count < profileCount)
            names.append({ "name": qsTr("Profile") + " " + (names.count + 1) })
    }
    onProfileCountChanged: fitNames()
    Component.onCompleted: fitNames()

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        DeviceListButton {
            host: menu.host
            Layout.fillWidth: true
        }

        Label { text: qsTr("Profiles"); font.bold: true; font.pixelSize: 16 }

        Repeater {
            model: names
            delegate: Button {
                objectName: "btnProfile" + index
                Layout.fillWidth: true
                text: model.name
                highlighted: index === menu.currentProfile
                onClicked: menu.choose(index)
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }

        TextField {
            id: tfProfileName
            objectName: "tfProfileName"
            Layout.fillWidth: true
            placeholderText: qsTr("New name")
        }
        Button {
            objectName: "btnRenameProfile"
            Layout.fillWidth: true
            // Without a new name there is nothing to rename to.
            enabled: tfProfileName.text !== ""
            text: qsTr("Rename")
            onClicked: {
                if (menu.rename(tfProfileName.text))
                    tfProfileName.text = ""
            }
        }

        Label { text: qsTr("Hot key"); visible: menu.hasHotKeys }
        TextField {
            id: tfHotKey
            objectName: "tfHotKey"
            visible: menu.hasHotKeys
            Layout.fillWidth: true
            readOnly: true
            placeholderText: qsTr("Click and press keys")
            // Other profiles' hot keys must not fire while one is typed.
            onActiveFocusChanged: {
                if (!menu.host)
                    return
                if (activeFocus)
                    menu.host.startSettingProfileHotKey()
                else
                    menu.host.endSettingProfileHotKey()
            }
            Keys.onPressed: function (event) {
                var modifiers = event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
                // Tab and Shift+Tab go on to the next control, as everywhere else.
                if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                        && (modifiers & ~Qt.ShiftModifier) === 0) {
                    event.accepted = false
                    return
                }
                event.accepted = true
                if (!menu.host)
                    return
                // Esc leaves the stored key as it was.
                if (event.key === Qt.Key_Escape && modifiers === 0) {
                    menu.hotKeyMessage = ""
                    tfHotKey.text = menu.host.getProfileHotKey(menu.currentProfile)
                    return
                }
                // Backspace or Delete alone clears; with a modifier they are a hot key.
                if ((event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete) && modifiers === 0) {
                    menu.setHotKey("")
                    return
                }
                // The text the hot key is stored and registered as, in the parser's own form.
                var t = typeof menu.host.hotKeyText === "function"
                        ? menu.host.hotKeyText(event.modifiers, event.key, event.nativeScanCode)
                        : menu.host.getKeyboardKeysString(event.modifiers, event.key)
                if (t === "" || event.key === Qt.Key_Control || event.key === Qt.Key_Shift
                        || event.key === Qt.Key_Alt || event.key === Qt.Key_Meta)
                    return
                tfHotKey.text = t
                menu.setHotKey(t)
            }
        }
        // The message's room is kept, so a refusal moves no control under the pointer.
        Item {
            visible: menu.hasHotKeys
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(txtHotKeyMessage.implicitHeight, 2 * hotKeyLines.height)
            FontMetrics { id: hotKeyLines; font: txtHotKeyMessage.font }
            Label {
                id: txtHotKeyMessage
                objectName: "txtHotKeyMessage"
                visible: menu.hotKeyMessage !== ""
                text: menu.hotKeyMessage
                color: "#b00020"
                wrapMode: Text.Wrap
                width: parent.width
            }
        }

        Label { text: qsTr("Switch to it for these programs") }
        Label {
            objectName: "txtUnnamedProgram"
            visible: menu.unnamedProgram !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            // A long window title takes no more than the room the list leaves.
            maximumLineCount: 3
            elide: Text.ElideRight
            color: "#b00020"
            text: qsTr("No profile can switch for \"%1\": the program of that window could not be found.").arg(menu.unnamedProgram)
        }
        Repeater {
            id: matches
            model: menu.matchCount
            delegate: RowLayout {
                property alias text: tfMatch.text
                Layout.fillWidth: true
                TextField {
                    id: tfMatch
                    objectName: "tfMatch" + index
                    Layout.fillWidth: true
                    placeholderText: qsTr("Program")
                    onEditingFinished: menu.setMatch(index, text)
                }
                ToolButton {
                    objectName: "btnMatch" + index
                    text: "..."
                    onClicked: {
                        if (!menu.host)
                            return
                        var file = menu.host.chooseFile("")
                        if (file !== "")
                            menu.setMatch(index, file.substring(file.lastIndexOf("/") + 1))
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "btnLoadProfile"
                Layout.fillWidth: true
                text: qsTr("Load")
                onClicked: {
                    if (menu.host && menu.host.profileLoad(menu.currentProfile) !== "")
                        menu.refreshProfile()
                }
            }
            Button {
                objectName: "btnSaveProfile"
                Layout.fillWidth: true
                text: qsTr("Export")
                onClicked: if (menu.host) menu.host.profileSave(menu.currentProfile)
            }
        }
        Button {
            objectName: "btnResetProfile"
            Layout.fillWidth: true
            visible: !resetQuestion.visible
            text: qsTr("Reset to defaults")
            onClicked: resetQuestion.visible = true
        }
        // A reset loses the profile's settings: it is asked for once more.
        ColumnLayout {
            id: resetQuestion
            objectName: "resetQuestion"
            visible: false
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Reset %1 to its defaults?").arg(names.count > menu.currentProfile ? names.get(menu.currentProfile).name : "")
            }
            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "btnResetProfileYes"
                    Layout.fillWidth: true
                    text: qsTr("Reset")
                    onClicked: {
                        resetQuestion.visible = false
                        if (!menu.host)
                            return
                        // A reset the device did not take is told by the window, in its words.
                        var taken = menu.host.profileReset(menu.currentProfile)
                        menu.refreshProfile()
                        if (taken)
                            menu.host.tell(qsTr("%1 is back to its defaults.").arg(names.count > menu.currentProfile ? names.get(menu.currentProfile).name : qsTr("The profile")))
                    }
                }
                Button {
                    objectName: "btnResetProfileNo"
                    Layout.fillWidth: true
                    text: qsTr("Cancel")
                    onClicked: resetQuestion.visible = false
                }
            }
        }
    }
}
