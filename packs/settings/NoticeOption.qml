import QtQuick
import "../common"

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

    SystemPalette { id: pal }

    Text {
        width: 200
        anchors.verticalCenter: parent.verticalCenter
        color: pal.windowText
        text: option.label
    }
    PlainComboBox {
        width: 160
        model: [option.lang() + qsTr("Male voice"), option.lang() + qsTr("Female voice"), option.lang() + qsTr("No voice")]
        currentIndex: option.genre
        onActivated: function(i) {
            option.genre = i
            if (option.ready) wSettings.setConfigNoticeOptionGenre(option.objectName, i)
        }
    }
    PlainCheckBox {
        anchors.verticalCenter: parent.verticalCenter
        text: option.lang() + qsTr("Sound")
        checked: option.useSound
        onToggled: {
            option.useSound = checked
            if (option.ready) wSettings.setConfigNoticeOptionUseSound(option.objectName, checked)
        }
    }
    PlainCheckBox {
        anchors.verticalCenter: parent.verticalCenter
        text: option.lang() + qsTr("On-screen notice")
        checked: option.useOSD
        onToggled: {
            option.useOSD = checked
            if (option.ready) wSettings.setConfigNoticeOptionUseOSD(option.objectName, checked)
        }
    }
}
