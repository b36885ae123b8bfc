#include "app/widget.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/input/desktopinput.h"
#include "platform/input/scriptedinput.h"
#include "platform/shortcut/globalshortcut.h"
#include "tests/kit/testkit.h"

#include <QKeySequence>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Every call the devices saw, in order, as "did:call argument".
QStringList calls;

class RecordingDevice : public HIDDevice
{
    Q_OBJECT
public:
    RecordingDevice(int did, QStringList hotKeys) : did(did), hotKeys(std::move(hotKeys)) {}
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QString(); }
    HIDDeviceUI *createUI(QWidget *) override { return nullptr; }
    void switchProfileByApplication(QString fileName) override
    {
        calls << QStringLiteral("%1:app %2").arg(did).arg(fileName);
    }
    void recordKeyState(uint key, bool down, qint64, QPoint cursor) override
    {
        calls << QStringLiteral("%1:key %2 %3 %4,%5").arg(did).arg(key).arg(down ? "down" : "up").arg(cursor.x()).arg(cursor.y());
    }
    void retranslate() override {}
    void switchProfileByHotKey(QString keySequence) override
    {
        calls << QStringLiteral("%1:hotkey %2").arg(did).arg(keySequence);
    }
    QStringList profileHotKeys() override { return hotKeys; }

    const int did;
    QStringList hotKeys;
};

} // namespace

class TestProfileSwitching : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void foregroundChangeSwitchesEachDeviceOnce();
    void hotKeysRegisterOncePerDistinctText();
    void hotKeyReachesEveryDevice();
    void clearedHotKeysAreReleased();
    void keyHeldAtStartIsReportedAtTheFirstSweep();
    void lastStopRecordingEndsPolling();

private:
    void addDevice(int did, QStringList hotKeys = {});

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> bus;
    FixedForegroundApp foreground;
    ScriptedShortcutBackend shortcuts;
    ScriptedInput input;
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::unique_ptr<Widget> widget;
};

void TestProfileSwitching::init()
{
    calls.clear();
    ForegroundApp::setInstance(&foreground);
    ShortcutBackend::setInstance(&shortcuts);
    DesktopInput::setInstance(&input);
    shortcuts.setTaken({});
    input.setKeysDown({});
    folder = std::make_unique<TempProgramFolder>();
    bus = std::make_unique<SimBusScope>();
    widget = std::make_unique<Widget>();
    widget->foregroundTimerObject()->stop();
}

void TestProfileSwitching::cleanup()
{
    for (auto &device : devices) {
        if (device->isRecording())
            device->stopRecording();
    }
    widget.reset();
    devices.clear();
    bus.reset();
    folder.reset();
    DesktopInput::setInstance(nullptr);
    ShortcutBackend::setInstance(nullptr);
    ForegroundApp::setInstance(nullptr);
}

void TestProfileSwitching::addDevice(int did, QStringList hotKeys)
{
    devices.push_back(std::make_unique<RecordingDevice>(did, std::move(hotKeys)));
    widget->devices.insert(did, devices.back().get());
}

void TestProfileSwitching::foregroundChangeSwitchesEachDeviceOnce()
{
    // Added out of order: the calls still come in ascending device id.
    addDevice(22);
    addDevice(4);
    addDevice(15);
    foreground.setFileName(QStringLiteral("game.exe"));
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls, (QStringList{"4:app game.exe", "15:app game.exe", "22:app game.exe"}));

    // Another window of the same program, or the same reading again: no call.
    calls.clear();
    widget->checkForegroundWindowFileName();
    widget->checkForegroundWindowFileName();
    QVERIFY(calls.isEmpty());

    // The comparison is exact: another case is another name.
    foreground.setFileName(QStringLiteral("Game.exe"));
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls.size(), 3);

    // An unreadable foreground program (empty name) is a change too, once.
    calls.clear();
    foreground.setFileName(QString());
    widget->checkForegroundWindowFileName();
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls, (QStringList{"4:app ", "15:app ", "22:app "}));
}

void TestProfileSwitching::hotKeysRegisterOncePerDistinctText()
{
    addDevice(4, {"Ctrl+Alt+1", "", "Ctrl+Alt+2"});
    addDevice(7, {"Ctrl+Alt+2", "Ctrl+Alt+3", "ctrl+alt+1"});
    // Taken by another program: left out, the others still work.
    shortcuts.setTaken({QKeySequence(QStringLiteral("Ctrl+Alt+3"), QKeySequence::PortableText)});
    widget->registerGlobalShortcuts();
    QCOMPARE(widget->shortcutCount(), 2);
    const QList<QKeySequence> expected{QKeySequence(QStringLiteral("Ctrl+Alt+1"), QKeySequence::PortableText),
                                       QKeySequence(QStringLiteral("Ctrl+Alt+2"), QKeySequence::PortableText)};
    QCOMPARE(shortcuts.grabbed(), expected);

    // Rebuilding releases the old grabs first.
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed(), expected);
    QCOMPARE(widget->shortcutCount(), 2);
}

void TestProfileSwitching::hotKeyReachesEveryDevice()
{
    addDevice(9, {"Ctrl+F5"});
    addDevice(3, {"Ctrl+F5"});
    widget->registerGlobalShortcuts();
    QCOMPARE(widget->shortcutCount(), 1);
    QVERIFY(shortcuts.trigger(QKeySequence(QStringLiteral("Ctrl+F5"), QKeySequence::PortableText)));
    QCOMPARE(calls, (QStringList{"3:hotkey Ctrl+F5", "9:hotkey Ctrl+F5"}));
}

void TestProfileSwitching::clearedHotKeysAreReleased()
{
    addDevice(3, {"Shift+F9"});
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed().size(), 1);
    // While a device window takes a new hot key, none is grabbed.
    widget->clearGlobalShortcuts();
    QVERIFY(shortcuts.grabbed().isEmpty());
    QVERIFY(!shortcuts.trigger(QKeySequence(QStringLiteral("Shift+F9"), QKeySequence::PortableText)));
    QVERIFY(calls.isEmpty());
}

void TestProfileSwitching::keyHeldAtStartIsReportedAtTheFirstSweep()
{
    addDevice(3);
    addDevice(5);
    input.setCursor(QPoint(12, 34));
    input.setKeysDown({0x41});
    devices.at(1)->startRecording();
    QVERIFY(widget->isKeyPolling());
    // A second start runs no second task.
    devices.at(1)->startRecording();
    QTRY_COMPARE(calls, QStringList{"5:key 65 down 12,34"});
    input.setKeysDown({});
    QTRY_COMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1), QStringLiteral("5:key 65 up 12,34"));
    devices.at(1)->stopRecording();
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

void TestProfileSwitching::lastStopRecordingEndsPolling()
{
    addDevice(3);
    addDevice(5);
    devices.at(0)->startRecording();
    devices.at(1)->startRecording();
    QTRY_VERIFY(widget->isKeyPollerRunning());
    devices.at(0)->stopRecording();
    QVERIFY(widget->isKeyPolling());
    // Only the device that still records gets the keys.
    input.setKeysDown({0x02});
    QTRY_COMPARE(calls.size(), 1);
    QVERIFY(calls.first().startsWith(QLatin1String("5:key 2 down")));
    QVERIFY(widget->isKeyPollerRunning());
    devices.at(1)->stopRecording();
    QVERIFY(!widget->isKeyPolling());
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

QTEST_MAIN(TestProfileSwitching)
#include "tst_profileswitching.moc"
