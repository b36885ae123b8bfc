#pragma once

#include <QByteArray>

// A keyboard window's page of the test's own (developer mode): the root, the profile menu and the
// file browsers of the window's contract, each noting the calls the window makes on it in the
// root's "calls", followed by the family's own items (menuItems: the family's own menu calls).
inline QByteArray notingKeyboardPage(const QByteArray &items, const QByteArray &menuItems = {})
{
    return QByteArrayLiteral(R"(
import QtQuick
Item {
    id: root
    property int backgroundIndex: -1
    property int keyMap: -1
    property string skinPath: ""
    property var calls: []
    function note(t) { calls = calls.concat([t]) }
    function setLanguage(i) { note("setLanguage " + i) }
    Item {
        objectName: "menu"
        function setProfileName(i, n) { root.note("setProfileName " + i + " " + n) }
        function setCurrentProfile(i) { root.note("setCurrentProfile " + i) }
        function refreshProfile() { root.note("refreshProfile") })") + menuItems + QByteArrayLiteral(R"(
    }
    component Browser: Item {
        property string path: ""
        property string dirName: ""
        function refresh() { root.note("refresh " + objectName) }
        function setItems(d, f) {}
    }
    Browser { objectName: "fbKAMacro" }
    Browser { objectName: "fbMMMacro" }
    Browser { objectName: "fbNASound" }
    Browser { objectName: "fbNATimer" }
    Browser { objectName: "fbTSAlarmFile" }
    Browser { objectName: "fbTSTimer" })") + items + QByteArrayLiteral("}\n");
}
