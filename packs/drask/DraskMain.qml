import QtQuick
import "models.js" as Models
import "../common"

// The Drask window's page: the shared mouse page with the sensor page and the statistics.
MouseMain {
    id: root
    keyCategories: Models.categories(root.facts)
    performancePage: pageMouseSensor
    statisticsPage: pageStatistics

    SensorPage {
        id: pageMouseSensor
        objectName: "pageMouseSensor"
        anchors.fill: parent
        host: root.host
        facts: root.facts
        onVisibleChanged: if (visible) root.pageShown(this)
    }
    StatisticsView {
        id: pageStatistics
        objectName: "pageStatistics"
        anchors.fill: parent
        host: root.host
        visible: false
        labels: [qsTr("Left clicks"), qsTr("Right clicks"), qsTr("Middle clicks"), "", "", "", "", "",
                 qsTr("Left clicks since reset"), qsTr("Right clicks since reset"),
                 qsTr("Middle clicks since reset"), qsTr("Other clicks since reset"),
                 qsTr("Distance"), qsTr("Highest speed"), qsTr("Highest acceleration"), qsTr("Wheel distance"),
                 qsTr("Distance since reset"), qsTr("Highest speed since reset"),
                 qsTr("Highest acceleration since reset"), qsTr("Wheel distance since reset"),
                 qsTr("Burst"), qsTr("Gamut"), qsTr("Explosiveness"), qsTr("Most buttons held at once"),
                 qsTr("Click effort"), qsTr("Endurance")]
        distanceRows: [12, 15, 16, 19]
        onVisibleChanged: if (visible) root.pageShown(this)
    }
}
