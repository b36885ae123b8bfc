import QtQuick
import "models.js" as Models
import "../common"

// The Vellin Lite's page: the shared mouse page with its performance page; it counts no
// statistics. Its name and counts come from the window's pageFacts.
MouseMain {
    id: root
    keyCategories: Models.categories(root.facts)
    performancePage: pagePerformance
    // Buttons 7 and 8 have no factory definition.
    keys.noFactoryKeys: [6, 7]
    // Mode 4 is the factory lighting, set on every profile at once.
    lighting.modes: [qsTr("Off"), qsTr("Breathing, fast"), qsTr("Breathing, slow"), qsTr("Always on"),
                     qsTr("Factory lighting (all profiles)")]

    VellinLitePerformance {
        id: pagePerformance
        objectName: "pagePerformance"
        anchors.fill: parent
        host: root.host
        facts: root.facts
        onVisibleChanged: if (visible) root.pageShown(this)
    }
}
