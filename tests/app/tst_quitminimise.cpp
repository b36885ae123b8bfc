#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "platform/hid/hidbus.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/testkit.h"

#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QStringList calls;

// A device with changes to apply; a failing one stays modified whatever it is told.
class ChangedDevice : public HIDDevice
{
    Q_OBJECT
public:
    ChangedDevice(int did, bool modified, bool failing = false) : did(did), modified(modified), failing(failing) {}
    bool isModified() override { return modified; }
    void applyChanges() override
    {
        calls << QStringLiteral("apply %1").arg(did);
        if (!failing)
            modified = false;
    }
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QString(); }
    HIDDeviceUI *createUI(QWidget *) override { return nullptr; }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }

    const int did;
    bool modified;
    bool failing;
};

class RecordingDisplay : public QObject
{
    Q_OBJECT
public:
    QStringList texts;
public slots:
    void showText(QString text, int, int, int, int) { texts << text; }
};

} // namespace

class TestQuitMinimise : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void quit_data();
    void quit();
    void cancelledQuitIsForgotten();
    void minimiseWithSaveKeepsWindowUntilApplied();
    void minimiseWithoutChangesAndQuitWhileMinimised();
    void openBoxRefusesOpenMinimiseAndQuit();
    void doubleClickWhileMinimisedOpens();
    void closeRequests();
    void updateCheckThenQuitStillAsks();
    void failingDeviceDoesNotBlockQuit();
    void restartFollowsCompletedQuit_data();
    void restartFollowsCompletedQuit();

private:
    ChangedDevice *addDevice(int did, bool modified, bool failing = false);
    // One apply-timer tick; false when the timer was not running.
    bool tick();

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> bus;
    std::vector<std::unique_ptr<ChangedDevice>> devices;
    std::unique_ptr<Widget> widget;
    RecordingDisplay display;
    RecordingProcessLauncher launcher;
};

void TestQuitMinimise::init()
{
    calls.clear();
    display.texts.clear();
    launcher.starts.clear();
    ProcessLauncher::setInstance(&launcher);
    folder = std::make_unique<TempProgramFolder>();
    bus = std::make_unique<SimBusScope>();
    widget = std::make_unique<Widget>();
    widget->setNoticeDisplay(&display);
    MsgBox::history().clear();
    MsgBox::setAnswer(-1);
}

void TestQuitMinimise::cleanup()
{
    widget.reset();
    devices.clear();
    bus.reset();
    folder.reset();
    ProcessLauncher::setInstance(nullptr);
    MsgBox::setAnswer(-1);
}

ChangedDevice *TestQuitMinimise::addDevice(int did, bool modified, bool failing)
{
    devices.push_back(std::make_unique<ChangedDevice>(did, modified, failing));
    widget->devices.insert(did, devices.back().get());
    return devices.back().get();
}

bool TestQuitMinimise::tick()
{
    if (!widget->applyTimerObject()->isActive())
        return false;
    widget->applyTimerCallBack();
    return true;
}

void TestQuitMinimise::quit_data()
{
    QTest::addColumn<int>("modifiedDevices");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("ticksBeforeQuit"); // -1: the program keeps running
    QTest::addColumn<QStringList>("applied");

    QTest::newRow("nothing modified quits without question") << 0 << false << 0 << 0 << 0 << QStringList();
    QTest::newRow("save applies on the next tick, then quits") << 1 << false << 0 << 1 << 2 << QStringList{"apply 4"};
    QTest::newRow("do not save quits at once") << 1 << false << 1 << 1 << 0 << QStringList();
    QTest::newRow("cancel keeps running") << 1 << false << 2 << 1 << -1 << QStringList();
    QTest::newRow("auto-save asks nothing, one device per tick") << 2 << true << 0 << 0 << 3
                                                                 << QStringList{"apply 4", "apply 9"};
}

void TestQuitMinimise::quit()
{
    QFETCH(int, modifiedDevices);
    QFETCH(bool, autoSave);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, ticksBeforeQuit);
    QFETCH(QStringList, applied);

    // Added in descending id: applied in ascending.
    if (modifiedDevices > 1)
        addDevice(9, true);
    addDevice(4, modifiedDevices > 0);
    addDevice(2, false);
    widget->settings->setValue(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), autoSave);
    MsgBox::setAnswer(answer);

    widget->funcQuit();
    QCOMPARE(MsgBox::history().size(), questions);
    if (questions)
        QCOMPARE(MsgBox::history().first().type, 0);
    int ticks = 0;
    while (!widget->hasQuit() && tick())
        ++ticks;
    if (ticksBeforeQuit < 0) {
        QVERIFY(!widget->hasQuit());
        QVERIFY(widget->tray()->isVisible());
        QVERIFY(widget->settingsWindow);
    } else {
        QVERIFY(widget->hasQuit());
        QCOMPARE(ticks, ticksBeforeQuit);
        QVERIFY(!widget->tray()->isVisible());
    }
    QCOMPARE(calls, applied);
}

void TestQuitMinimise::cancelledQuitIsForgotten()
{
    addDevice(4, true);
    MsgBox::setAnswer(2);
    widget->funcQuit();
    QVERIFY(!widget->applyTimerObject()->isActive());
    // A later minimise with a save must minimise, not finish the old quit.
    MsgBox::setAnswer(0);
    widget->funcMinimize();
    while (tick()) {
    }
    QVERIFY(!widget->hasQuit());
    QVERIFY(widget->minimised);
    QVERIFY(!widget->settingsWindow);
}

void TestQuitMinimise::minimiseWithSaveKeepsWindowUntilApplied()
{
    addDevice(4, true);
    addDevice(6, true);
    MsgBox::setAnswer(0);
    widget->funcMinimize();
    QVERIFY(widget->settingsWindow);
    QVERIFY(!widget->minimised);
    QVERIFY(tick());
    QCOMPARE(calls, QStringList{"apply 4"});
    QVERIFY(widget->settingsWindow);
    QVERIFY(tick());
    QVERIFY(widget->settingsWindow);
    QVERIFY(tick());
    QVERIFY(!widget->applyTimerObject()->isActive());
    QVERIFY(!widget->settingsWindow);
    QVERIFY(widget->minimised);
    QCOMPARE(widget->settingsWindowState, 0);
    QCOMPARE(calls, (QStringList{"apply 4", "apply 6"}));
    QVERIFY(!widget->hasQuit());
}

void TestQuitMinimise::minimiseWithoutChangesAndQuitWhileMinimised()
{
    addDevice(4, false);
    widget->funcMinimize();
    QVERIFY(widget->minimised);
    QVERIFY(!widget->settingsWindow);
    // Nothing can be modified without a settings window: no question.
    devices.front()->modified = true;
    widget->funcQuit();
    QVERIFY(MsgBox::history().isEmpty());
    QVERIFY(widget->hasQuit());
}

void TestQuitMinimise::openBoxRefusesOpenMinimiseAndQuit()
{
    widget->settingsWindow->msgBox()->show();
    widget->funcMinimize();
    QVERIFY(widget->settingsWindow);
    widget->funcQuit();
    QVERIFY(!widget->hasQuit());
    widget->trayIconClicked(QSystemTrayIcon::DoubleClick);
    widget->settingsWindow->msgBox()->hide();
    widget->settingsWindow->progressBox()->show();
    widget->funcQuit();
    widget->funcMinimize();
    QVERIFY(!widget->hasQuit());
    QVERIFY(widget->settingsWindow);
    widget->settingsWindow->progressBox()->hide();
    widget->funcQuit();
    QVERIFY(widget->hasQuit());
}

void TestQuitMinimise::doubleClickWhileMinimisedOpens()
{
    widget->funcMinimize();
    QVERIFY(!widget->settingsWindow);
    widget->trayIconClicked(QSystemTrayIcon::Trigger);
    QVERIFY(!widget->settingsWindow);
    widget->trayIconClicked(QSystemTrayIcon::DoubleClick);
    QVERIFY(widget->settingsWindow);
    QVERIFY(!widget->minimised);
    QCOMPARE(widget->settingsWindowState, 2);
}

void TestQuitMinimise::closeRequests()
{
    widget->show();
    // Closed by the program: the balloon, the window hides, the event is refused.
    QVERIFY(!widget->close());
    QVERIFY(!widget->isVisible());
    QVERIFY(widget->tray()->isVisible());
    QVERIFY(!widget->hasQuit());
    // Without the tray icon there is no balloon to point at: the close goes ahead.
    widget->show();
    widget->tray()->hide();
    QVERIFY(widget->close());
    QVERIFY(!widget->hasQuit());
}

void TestQuitMinimise::updateCheckThenQuitStillAsks()
{
    addDevice(4, true);
    // "Do not save", then the update check: nothing waits for it any more.
    MsgBox::setAnswer(1);
    QVERIFY(widget->saveThenCheckForUpdate());
    QCOMPARE(MsgBox::history().size(), 1);
    MsgBox::setAnswer(2);
    widget->funcQuit();
    QCOMPARE(MsgBox::history().size(), 2);
    QVERIFY(!widget->hasQuit());

    // Saved before the check: once applied, a later minimise with a save minimises.
    MsgBox::setAnswer(0);
    QVERIFY(widget->saveThenCheckForUpdate());
    while (tick()) {
    }
    QCOMPARE(calls, QStringList{"apply 4"});
    QVERIFY(widget->settingsWindow);
    devices.front()->modified = true;
    widget->funcMinimize();
    while (tick()) {
    }
    QVERIFY(widget->minimised);
    QVERIFY(!widget->settingsWindow);
}

void TestQuitMinimise::failingDeviceDoesNotBlockQuit()
{
    addDevice(4, true, true);
    addDevice(8, true);
    widget->deviceTable.clear();
    MsgBox::setAnswer(0);
    widget->funcQuit();
    int ticks = 0;
    while (!widget->hasQuit() && tick() && ticks < 50)
        ++ticks;
    QVERIFY(widget->hasQuit());
    // A few attempts on the failing device, then the other device, then the quit.
    QCOMPARE(calls, (QStringList{"apply 4", "apply 4", "apply 4", "apply 8"}));
    QCOMPARE(display.texts.size(), 1);
    QVERIFY(display.texts.first().contains(QLatin1String("device 4")));
}

void TestQuitMinimise::restartFollowsCompletedQuit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restarts");
    // Asked while a change waits on a device, in one of its pauses.
    QTest::addColumn<bool>("inAPause");
    QTest::newRow("saved, then restarted") << 0 << true << false;
    QTest::newRow("not saved, restarted at once") << 1 << true << false;
    QTest::newRow("cancelled, no restart") << 2 << false << false;
    QTest::newRow("not saved, asked in a change's pause") << 1 << true << true;
}

void TestQuitMinimise::restartFollowsCompletedQuit()
{
    QFETCH(int, answer);
    QFETCH(bool, restarts);
    QFETCH(bool, inAPause);
    addDevice(4, true);
    widget->settings->setValue(QStringLiteral("System/restartCommand"), QStringLiteral("fake-restart --now"));
    MsgBox::setAnswer(answer);
    if (inAPause) {
        // The quit is put off until the change has ended, and the restart goes with it.
        QTimer::singleShot(0, widget.get(), [this] { widget->restartComputer(); });
        HidWrites::instance()->waitAnswering(20);
        QTest::qWait(20);
    } else {
        widget->restartComputer();
    }
    // Nothing starts while Kelm is still saving.
    if (answer == 0) {
        QVERIFY(launcher.starts.isEmpty());
        while (tick()) {
        }
    }
    QCOMPARE(widget->hasQuit(), restarts);
    // The restart waits for Kelm's own shutdown.
    QVERIFY(launcher.starts.isEmpty());
    const QStringList command = widget->restartCommand();
    QCOMPARE(command, restarts ? QStringList({"fake-restart", "--now"}) : QStringList());
    if (restarts) {
        widget.reset();
        QVERIFY(launcher.starts.isEmpty());
        Widget::startRestart(command);
        QCOMPARE(launcher.starts.size(), 1);
        QCOMPARE(launcher.starts.first().program, QStringLiteral("fake-restart"));
        QCOMPARE(launcher.starts.first().arguments, QStringList{"--now"});
        return;
    }
    // A cancelled restart does not come back with a later quit.
    if (!restarts) {
        MsgBox::setAnswer(1);
        widget->funcQuit();
        QVERIFY(widget->hasQuit());
        QVERIFY(launcher.starts.isEmpty());
    }
}

QTEST_MAIN(TestQuitMinimise)
#include "tst_quitminimise.moc"
