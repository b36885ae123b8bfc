import QtQuick
import QtQuick.Controls
import "../common"

// The sound files beside the program. Loaded by its file name (see HeadsetTab).
Column {
    readonly property bool ready: typeof wSettings !== "undefined" && wSettings !== null
    function lang() { return ready ? wSettings.emptyString : "" }
    spacing: 8
    topPadding: 12
    Label { text: lang() + qsTr("Sound files") }
    FileBrowser {
        objectName: "fbSounds"
        width: 420
        height: 420
        nameFilters: ["*.wav", "*.mp3"]
        showFileExtension: true
        startFolder: ready ? wSettings.getKelmPath() + "/Sound" : ""
        host: ready ? wSettings : null
    }
}
