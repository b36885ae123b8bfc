import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The sensor and pointer settings, and the unit the page shows distances in.
Item {
    id: page
    property var host: null
    property var facts: ({})
    visible: false

    function load() {
        sensor.load()
        if (host)
            cbDistanceUnit.currentIndex = host.getMeasurementScaleCurrentIndex()
    }

    onVisibleChanged: if (visible) load()

    SensorPage {
        id: sensor
        objectName: "pageMouseSensor"
        // The unit follows the settings, not the page's foot.
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.min(sensor.contentHeight, page.height - unitRow.height - 24)
        host: page.host
        facts: page.facts
        visible: true
    }
    RowLayout {
        id: unitRow
        anchors { left: parent.left; right: parent.right; top: sensor.bottom; margins: 12 }
        spacing: 12
        Label { text: qsTr("Distance unit") }
        ComboBox {
            id: cbDistanceUnit
            objectName: "cbDistanceUnit"
            Layout.preferredWidth: 200
            model: [qsTr("Metres"), qsTr("Feet")]
            onActivated: function (index) { if (page.host) page.host.setMeasurementScaleCurrentIndex(index) }
        }
    }
}
