#pragma once

#include "tests/devices/korvorgb/korvorgbrig.h"

#include "devices/korvorgb/korvorgbui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

#include <functional>
#include <utility>

// A Korvo R7 RGB window on a simulated mouse, with a stand-in for the settings window.

// A page of the test's own with every object the window addresses; it logs what it is told.
inline const QByteArray StubPage = R"(
import QtQuick
Item {
    id: root
    property int version: 3
    property int backgroundIndex: 0
    property string skinPath: ""
    property var log: []
    function record(text) { var l = log; l.push(text); log = l }
    function setLanguage(i) { record("language " + i) }
    Item { objectName: "menu"
        function setProfileName(i, n) { root.record("menu name " + i + " " + n) }
        function setCurrentProfile(i) { root.record("menu current " + i) }
        function refreshProfile() { root.record("menu refresh") } }
    Item { objectName: "menu2"
        function setProfileName(i, n) { root.record("menu2 name " + i + " " + n) }
        function setCurrentProfile(i) { root.record("menu2 current " + i) } }
    Item { objectName: "pageMouseLuminance"
        function load_SomeGarbage_Korvo() { root.record("lighting load") }
        function loadLogo() { root.record("lighting logo") }
        function saveLedColor() { root.record("lighting save") }
        function onKeyPress(k) { root.record("lighting key " + k) } }
    Item { objectName: "pageKeyAssignments"; visible: false
        function setKeyDefinition(c, i, a) { root.record("key " + c + " " + i + " " + JSON.stringify(a)) }
        function setLBtnCount(n) { root.record("left " + n) } }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Text { objectName: "txtHint" }
    component Pane: Item { property string path; property string dirName
        function refresh() { root.record("refresh " + objectName) }
        function setItems(d, f) {} }
    Pane { objectName: "fbKAMacro" }
    Pane { objectName: "fbMMMacro" }
    Pane { objectName: "fbNASound" }
    Pane { objectName: "fbNATimer" }
    Pane { objectName: "fbTSAlarmFile" }
    Pane { objectName: "fbTSTimer" }
}
)";


// The colours of the built-in aurora lighting, as the mouse takes them.
inline const QByteArray Aurora = QByteArray::fromHex("22eaefdb7093d9d9199f5f9f871f78ff6ec722eaefdb7093d9d9199f5f9f871f78ff6ec722eaef");

inline QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// What the window asks of the settings window.
class KorvoSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    int background = 2;
    QString onlineVersion;
    int updateChecks = 0;

public slots:
    int getBackground() { return background; }
    QString hintText(QString key) { return key == QLatin1String("KeyCategory9") ? QStringLiteral("Media keys") : key; }
    QString takeOnlineVersion() { return std::exchange(onlineVersion, QString()); }
    bool saveThenCheckForUpdate()
    {
        ++updateChecks;
        return true;
    }
};

// A window whose profile dialogs answer from the test.
using TestKorvoWindow = AnsweringWindow<KorvoRGBUI>;

// The mouse with its device object and a window on the built pack or, given a page, on that
// page in developer mode. beforeWindow runs once the device exists.
struct KorvoWindowRig
{
    explicit KorvoWindowRig(const QByteArray &stubPage = QByteArray(),
                            const std::function<void(SimKorvoRGB &)> &prepare = {},
                            const std::function<void(KorvoRig &)> &beforeWindow = {})
        : rig(prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({QStringLiteral("korvoRGB.qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/drask/korvoRGB.qml"), stubPage);
        }
        if (beforeWindow)
            beforeWindow(rig);
        kelm.resize(1024, 690);
        window = new TestKorvoWindow(0xB50A, &kelm, rig.device.get());
        rig.device->setWindow(window);
    }
    ~KorvoWindowRig() { delete window.data(); }

    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    SimKorvoRGB &sim() { return *rig.sim; }
    KorvoRGBProfile *profile(int n) const { return rig.profile(n); }
    KorvoShell &shell() { return rig.shell; }

    KorvoRig rig;
    KorvoSettingsWindow kelm;
    QPointer<TestKorvoWindow> window;
};

// What the test's own page was told, in order.
inline QStringList pageLog(const KorvoWindowRig &w)
{
    return w.view()->objectProperty(QString(), "log").toStringList();
}
