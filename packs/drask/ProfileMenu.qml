import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The profile list: choosing a profile makes it the mouse's active one.
Rectangle {
    id: menu
    property int profileCount: 6
    property int currentProfile: 0
    property bool shown: false
    // Emitted when the page should read the current profile again.
    signal profileChanged()

    color: "#1a1d22"
    implicitWidth: 200

    function dw() { return typeof DraskWidget !== "undefined" ? DraskWidget : null }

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
        profileChanged()
    }

    function refreshProfile() {
        profileChanged()
    }

    ListModel { id: names }

    Component.onCompleted: {
        for (var i = 0; i < profileCount; ++i)
            names.append({ "name": qsTr("Profile") + " " + (i + 1) })
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Label { text: qsTr("Profiles"); font.bold: true; font.pixelSize: 16; color: "white" }

        Repeater {
            model: names
            delegate: Button {
                objectName: "btnProfile" + index
                Layout.fillWidth: true
                text: model.name
                highlighted: index === menu.currentProfile
                onClicked: {
                    var w = menu.dw()
                    if (!w)
                        return
                    w.setCurrentProfile(index)
                    menu.setCurrentProfile(index)
                }
            }
        }

        Item { Layout.fillHeight: true }

        TextField {
            id: tfProfileName
            objectName: "tfProfileName"
            Layout.fillWidth: true
            placeholderText: qsTr("New name")
        }
        Button {
            objectName: "btnRenameProfile"
            Layout.fillWidth: true
            text: qsTr("Rename")
            onClicked: {
                var w = menu.dw()
                if (!w || currentProfile >= names.count)
                    return
                var from = names.get(currentProfile).name
                if (w.profileRename(currentProfile, from, tfProfileName.text))
                    menu.setProfileName(currentProfile, tfProfileName.text)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "btnLoadProfile"
                Layout.fillWidth: true
                text: qsTr("Load")
                onClicked: { var w = menu.dw(); if (w) w.profileLoad(currentProfile) }
            }
            Button {
                objectName: "btnSaveProfile"
                Layout.fillWidth: true
                text: qsTr("Export")
                onClicked: { var w = menu.dw(); if (w) w.profileSave(currentProfile) }
            }
        }
        Button {
            objectName: "btnResetProfile"
            Layout.fillWidth: true
            text: qsTr("Reset to defaults")
            onClicked: { var w = menu.dw(); if (w) w.profileReset(currentProfile) }
        }
    }
}
