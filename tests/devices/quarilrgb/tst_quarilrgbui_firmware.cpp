#include "quarilrgbuirig.h"

#include "libs/plk8306fw/plk8306fw.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/xvfbserver.h"
#include "tests/kit/standin.h"

#include <QTest>

namespace {

// A page that offers the objects the window fills; the firmware prompt needs nothing else.
const QByteArray FirmwareStubPage = R"(
import QtQuick
Item {
    Item { objectName: "menu"; function setProfileName(i, n) {} function setCurrentProfile(i) {} function refreshProfile() {} }
    Item { objectName: "pageKeyAssignments"; property string macroUsed: ""; function setKeyDefinition(c, i, a) {} }
    Item { objectName: "pageMacroManagement"; property bool isModified: false }
}
)";

const QString Question = QStringLiteral("6|QUARIL RGB is detected, we do firmware upgrade, press OK to continue.|||");
const QString Updater = QStringLiteral("FWUpdater/QUARIL RGB/PLK8306FWV2.02.exe");

struct LauncherScope : StandInScope<ProcessLauncher, RecordingProcessLauncher>
{
    RecordingProcessLauncher &launcher = standIn;
};

} // namespace

// The window's firmware checks: the forced update of the first firmware versions, the offer of
// a newer one, and the manual update.
class TestQuarilRGBFirmwarePrompt : public QObject
{
    Q_OBJECT
private slots:
    void laterFirmwareAsksNothing_data();
    void laterFirmwareAsksNothing();
    void forcedUpdateStartsTheUpdaterBesideTheProgram();
    void forcedUpdateHookGoesWithTheKeyboard();
    void forcedUpdateWithAForeignUpdaterKeepsTheKeyboard();
    void forcedUpdateWithoutUpdaterDownloadsIt();
    void forcedUpdateAsksUntilAnswered();
    void forcedUpdateWithoutAListEndsAndSaysWhy();
    void offerOfANewerFirmware_data();
    void offerOfANewerFirmware();
    void offerWaitsWhileABoxIsShown();
    void disconnectedKeyboard();
    void updateFW_data();
    void updateFW();
};

void TestQuarilRGBFirmwarePrompt::laterFirmwareAsksNothing_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::newRow("1.01") << 1 << 1;
    QTest::newRow("2.01") << 2 << 1;
}

void TestQuarilRGBFirmwarePrompt::laterFirmwareAsksNothing()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QuarilWindowRig w(FirmwareStubPage, [&](SimQuarilRGB &sim) { sim.setFirmwareVersion(quint8(major), quint8(minor)); });
    QVERIFY(QMetaObject::invokeMethod(w.window, "slotIsNeedReset"));
    QCOMPARE(w.shell().messages, QStringList());
    QVERIFY(w.window->isEnabled());
    QVERIFY(!w.window->property("firmwareUpdateRunning").toBool());
}

void TestQuarilRGBFirmwarePrompt::forcedUpdateStartsTheUpdaterBesideTheProgram()
{
    LauncherScope scope;
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(2, 0); },
                      [](QuarilRig &rig) { rig.folder.write(Updater, "updater"); });
    // Offscreen there is no window to relabel: the updater starts all the same.
    QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages, QStringList{Question}, 5000);
    QVERIFY(!w.window->isEnabled());
    QVERIFY(w.window->property("firmwareUpdateRunning").toBool());
    QCOMPARE(scope.launcher.starts.size(), 1);
    QCOMPARE(scope.launcher.starts.first().program, w.rig.folder.filePath(Updater));
    QCOMPARE(scope.launcher.starts.first().workingFolder, w.rig.folder.filePath(QStringLiteral("FWUpdater/QUARIL RGB/")));
    // The keyboard goes to the updater.
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("close 27")), 5000);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("download 27")));
}

// The hook that relabels the updater is installed for the settings window and removed when the
// keyboard is handed over.
void TestQuarilRGBFirmwarePrompt::forcedUpdateHookGoesWithTheKeyboard()
{
    if (!XvfbServer::missingReason().isEmpty())
        QSKIP(qPrintable(XvfbServer::missingReason()));
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", xvfb.displayName());
    {
        LauncherScope scope;
        QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(2, 0); },
                          [](QuarilRig &rig) {
                              rig.folder.write(Updater, "updater");
                              rig.shell.windowId = 0x400001;
                          });
        QTRY_COMPARE_WITH_TIMEOUT(scope.launcher.starts.size(), 1, 5000);
        // Installed: nobody else gets it.
        QCOMPARE(InstallHook(0x500001), 0);
    }
    QCOMPARE(InstallHook(0x500001), 1);
    QVERIFY(UnInstallHook(0x500001) != 0);
    qputenv("DISPLAY", display);
    xvfb.stop();
}

void TestQuarilRGBFirmwarePrompt::forcedUpdateWithAForeignUpdaterKeepsTheKeyboard()
{
    LauncherScope scope;
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(2, 0); },
                      [](QuarilRig &rig) { rig.folder.write(Updater, "MZ\x90"); });
    const auto told = [&w] { return w.shell().messages.filter(QStringLiteral("program for another system")); };
    QTRY_COMPARE_WITH_TIMEOUT(told().size(), 1, 5000);
    QVERIFY(told().first().contains(QStringLiteral("QUARIL RGB")));
    // Past the moment the keyboard would have been handed over.
    QTest::qWait(1200);
    QVERIFY(scope.launcher.starts.isEmpty());
    QCOMPARE(w.shell().calls.filter(QStringLiteral("close")), QStringList());
}

void TestQuarilRGBFirmwarePrompt::forcedUpdateWithoutUpdaterDownloadsIt()
{
    LauncherScope scope;
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(1, 0); });
    w.shell().onlineFirmware = QStringLiteral("2.01");
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages, QStringList{Question}, 5000);
    // The download starts one poll after the online entry is seen, and only once.
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("download 27")), 5000);
    QCOMPARE(w.shell().calls, (QStringList{"takeFirmwareVersion 27", "download 27"}));
    QTest::qWait(600);
    QCOMPARE(w.shell().calls.count(QStringLiteral("download 27")), 1);
    QCOMPARE(scope.launcher.starts.size(), 0);
    QVERIFY(!w.window->isEnabled());
}

void TestQuarilRGBFirmwarePrompt::forcedUpdateWithoutAListEndsAndSaysWhy()
{
    LauncherScope scope;
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(1, 0); });
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages, QStringList{Question}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("takeFirmwareVersion 27")), 5000);
    // The firmware list fails: the wait ends with the reason, and nothing more is asked.
    w.shell().firmwareEnd = QStringLiteral("The firmware list could not be downloaded.");
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages.size(), 2, 5000);
    QVERIFY(w.shell().messages.last().contains(QStringLiteral("could not be downloaded: The firmware list")));
    const qsizetype asked = w.shell().calls.count(QStringLiteral("takeFirmwareVersion 27"));
    QTest::qWait(1500);
    QCOMPARE(w.shell().calls.count(QStringLiteral("takeFirmwareVersion 27")), asked);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("download 27")));
}

void TestQuarilRGBFirmwarePrompt::forcedUpdateAsksUntilAnswered()
{
    LauncherScope scope;
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(1, 0); },
                      [](QuarilRig &rig) { rig.folder.write(Updater, "updater"); });
    w.shell().answers = {2, 1};
    QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages.size(), 2, 5000);
    QCOMPARE(scope.launcher.starts.size(), 0);
    QVERIFY(!w.window->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages, (QStringList{Question, Question, Question}), 5000);
    QCOMPARE(scope.launcher.starts.size(), 1);
}

void TestQuarilRGBFirmwarePrompt::offerOfANewerFirmware_data()
{
    QTest::addColumn<QString>("online");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("downloaded");
    const QString offer = QStringLiteral("6|A new firmware version of QuarilRGB is available. Do you want to update now?|Yes|No|");
    const QString warning = QStringLiteral(
        "6|Do not start updating firmware while any other devices are updating... devices may become disabled.|Ok|Cancel|");
    QTest::newRow("the keyboard has it") << "1.05" << QList<int>{} << QStringList{} << false;
    QTest::newRow("newer, No") << "1.06" << QList<int>{1} << QStringList{offer} << false;
    QTest::newRow("newer, Yes, Ok") << "1.06" << QList<int>{0, 0} << QStringList{offer, warning} << true;
    QTest::newRow("newer, Yes, Cancel") << "1.06" << QList<int>{0, 1} << QStringList{offer, warning} << false;
}

void TestQuarilRGBFirmwarePrompt::offerOfANewerFirmware()
{
    QFETCH(QString, online);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, downloaded);
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(1, 5); });
    w.shell().onlineFirmware = online;
    w.shell().answers = answers;
    w.window->autoCheckFWVersion();
    QCOMPARE(w.shell().messages, messages);
    QCOMPARE(w.shell().calls.contains(QStringLiteral("download 27")), downloaded);
}

void TestQuarilRGBFirmwarePrompt::offerWaitsWhileABoxIsShown()
{
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.setFirmwareVersion(1, 5); });
    w.shell().boxShown = true;
    w.shell().answer = 1;
    w.window->autoCheckFWVersion();
    // The version list is still being fetched: asked again until it is there.
    QTRY_VERIFY(w.shell().calls.count(QStringLiteral("takeFirmwareVersion 27")) > 2);
    w.shell().onlineFirmware = QStringLiteral("1.06");
    QTRY_VERIFY(w.shell().onlineFirmware.isEmpty());
    QTest::qWait(200);
    QCOMPARE(w.shell().messages, QStringList());
    // The version taken once is kept until the box has gone.
    w.shell().boxShown = false;
    QTRY_COMPARE(w.shell().messages.size(), 1);
}

void TestQuarilRGBFirmwarePrompt::disconnectedKeyboard()
{
    QuarilWindowRig w(FirmwareStubPage, [](SimQuarilRGB &sim) { sim.refuseCommand(0x80); });
    QCOMPARE(w.device().firmwareVersion(), QString());
    w.window->autoCheckFWVersion();
    QCOMPARE(w.shell().messages,
             QStringList{"6|QuarilRGB is disconnected. Please unplug QuarilRGB and plug it in to start.|||"});
    QVERIFY(!w.shell().calls.contains(QStringLiteral("takeFirmwareVersion 27")));
}

void TestQuarilRGBFirmwarePrompt::updateFW_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("Ok") << 0 << true;
    QTest::newRow("Cancel") << 1 << false;
}

void TestQuarilRGBFirmwarePrompt::updateFW()
{
    QFETCH(int, answer);
    QFETCH(bool, downloaded);
    QuarilWindowRig w(FirmwareStubPage);
    w.shell().answer = answer;
    w.window->updateFW();
    QCOMPARE(w.shell().calls.contains(QStringLiteral("download 27")), downloaded);
}

QTEST_MAIN(TestQuarilRGBFirmwarePrompt)
#include "tst_quarilrgbui_firmware.moc"
#include "moc_quarilrgbuirig.cpp"
