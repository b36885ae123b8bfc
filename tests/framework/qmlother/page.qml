import QtQuick

// The test page of another pack at the same path, told apart by its edition.
Rectangle {
    objectName: "root"
    width: 320
    height: 200
    property string edition: "other"
    property string version: typeof TestWidget !== "undefined" && TestWidget ? TestWidget.version : ""
}
