import QtQuick
import QtQuick.Controls

// The notice options of one event: voice set, sound on, on-screen notice on.
Row {
    id: option
    property int genre: 0
    property bool useSound: false
    property bool useOSD: false
    property string label: ""
    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }
    spacing: 12

    Label {
        width: 200
        anchors.verticalCenter: parent.verticalCenter
        text: option.label
    }
    ComboBox {
        width: 160
        model: [option.lang() + qsTr("Male voice"), option.lang() + qsTr("Female voice"), option.lang() + qsTr("No voice")]
        currentIndex: option.genre
        onActivated: function(i) {
            option.genre = i
            if (option.ready) wSettings.setConfigNoticeOptionGenre(option.objectName, i)
        }
    }
    CheckBox {
        text: option.lang() + qsTr("Sound")
        checked: option.useSound
        onToggled: {
            option.useSound = checked
            if (option.ready) wSettings.setConfigNoticeOptionUseSound(option.objectName, checked)
        }
    }
    CheckBox {
        text: option.lang() + qsTr("On-screen notice")
        checked: option.useOSD
        onToggled: {
            option.useOSD = checked
            if (option.ready) wSettings.setConfigNoticeOptionUseOSD(option.objectName, checked)
        }
    }
}
