#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "framework/hiddevice.h"
#include "framework/programfolder.h"
#include "platform/process/processlauncher.h"
#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/simbus.h"
#include "tests/app/boxanswers.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/testkit.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QByteArray zipOf(const QString &name, const QByteArray &content)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return {};
    out.write(content);
    out.close();
    zip.close();
    return buffer.data();
}

} // namespace

// The whole road of the forced firmware update: the keyboard still runs its first firmware and
// no updater lies beside the program, so the window has the settings window fetch the version
// list and the updater from a download host on 127.0.0.1; the device unpacks it, backs up the
// profiles, starts the updater and hands the keyboard over to it.
class TestQuarilRGBUpdate : public QObject
{
    Q_OBJECT
private slots:
    void forcedUpdateDownloadsAndStartsTheUpdater();
};

void TestQuarilRGBUpdate::forcedUpdateDownloadsAndStartsTheUpdater()
{
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", "quarilRGB.qrs"}));
    TestHttpServer server;
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
    settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
    settings->sync();
    // The list holds one entry per device type; the Quaril RGB is type 27.
    QByteArray list = "var fws = [";
    for (int i = 0; i < 27; ++i)
        list += "{}, ";
    list += "{version: \"2.02\", file: \"QuarilRGB_FW.zip\"}];";
    server.serve("/fw/fw.qs", list);
    server.serve("/fw/QuarilRGB_FW.zip", zipOf(QStringLiteral("PLK8306FWV2.02.exe"), "updater"));
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);

    SimBusScope scope;
    SimQuarilRGB keyboard;
    keyboard.setFirmwareVersion(1, 0);
    scope.bus().plug(&keyboard);
    registerDeviceFamilies();
    {
        BoxAnswerer answerer(0);
        Widget w;
        QTRY_VERIFY_WITH_TIMEOUT(w.devices.contains(27), 20000);
        QCOMPARE(w.devices.value(27)->firmwareVersion(), QStringLiteral("1.00"));
        w.settingsWindow->showDevice(27, w.foundDevices.first().hidPath);
        QPointer<HIDDeviceUI> window = w.settingsWindow->deviceWindow(27);
        QVERIFY(window);

        QTRY_VERIFY_WITH_TIMEOUT(server.count("/fw/QuarilRGB_FW.zip") == 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(launcher.starts.size(), 1, 20000);
        const QString updaterFolder = folder.filePath(QStringLiteral("FWUpdater/QUARIL RGB"));
        QCOMPARE(launcher.starts.first().program, updaterFolder + QStringLiteral("/PLK8306FWV2.02.exe"));
        QCOMPARE(launcher.starts.first().workingFolder, updaterFolder + QLatin1Char('/'));
        QCOMPARE(folder.read(QStringLiteral("FWUpdater/QUARIL RGB/PLK8306FWV2.02.exe")), QByteArray("updater"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/QUARIL RGB/backupProfile%1.kq0").arg(i))));
        // The forced update hands the keyboard over: its device and window are gone.
        QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
        QCOMPARE(server.count("/fw/QuarilRGB_FW.zip"), 1);
        int asked = 0;
        for (const BoxAnswerer::Question &q : std::as_const(answerer.questions))
            asked += q.message.contains(QLatin1String("QUARIL RGB is detected, we do firmware upgrade")) ? 1 : 0;
        QCOMPARE(asked, 1);
    }
    scope.bus().unplug(&keyboard);
    HIDDevice::unregisterFamily(DeviceFamily::QuarilRGB);
    ProcessLauncher::setInstance(nullptr);
    QCOMPARE(keyboard.protocolErrors(), QStringList());
}

QTEST_MAIN(TestQuarilRGBUpdate)
#include "tst_quarilrgbui_update.moc"
