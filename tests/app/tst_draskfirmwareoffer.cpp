#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/draskui.h"
#include "framework/hiddevice.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/app/boxanswers.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/firmwarecases.h"
#include "tests/kit/testkit.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

// The packs the Drask window needs, and the download host of the test.
bool prepareProgram(const TempProgramFolder &folder, const TestHttpServer &server)
{
    for (const char *pack : {"basic.qrs", "index.qrs", "kelm.qrs", "drask.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        if (!f.open(QIODevice::ReadOnly) || !folder.write(QLatin1String(pack), f.readAll()))
            return false;
    }
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
    settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace

// Opening the Drask window starts the firmware check of its page; the settings window fetches
// the version list from a download host on 127.0.0.1.
class TestDraskFirmwareOffer : public QObject
{
    Q_OBJECT
private slots:
    void openingTheWindowOffersNewerFirmware_data();
    void openingTheWindowOffersNewerFirmware();
    void acceptedUpdateThatCannotRunIsTold_data();
    void acceptedUpdateThatCannotRunIsTold();
};

void TestDraskFirmwareOffer::openingTheWindowOffersNewerFirmware_data()
{
    QTest::addColumn<QByteArray>("online");
    QTest::addColumn<bool>("offered");
    QTest::newRow("newer firmware online") << QByteArray("9.99") << true;
    QTest::newRow("the mouse has the newest") << QByteArray("2.10") << false;
}

void TestDraskFirmwareOffer::openingTheWindowOffersNewerFirmware()
{
    QFETCH(QByteArray, online);
    QFETCH(bool, offered);
    TempProgramFolder folder;
    TestHttpServer server;
    QVERIFY(prepareProgram(folder, server));
    // The list holds a version per device type; the Drask is type 3.
    server.serve("/fw/fw.qs", "var fws = [{}, {}, {}, {version: \"" + online + "\", file: \"drask_fw.bin\"}];");

    SimBusScope scope;
    SimDrask mouse(0xB401);
    mouse.setFirmwareVersion(2, 0x10);
    scope.bus().plug(&mouse);
    registerDeviceFamilies();
    {
        BoxAnswerer answerer(1); // "No": nothing is downloaded
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
        // Its plug-in reads run on a thread of their own.
        QVERIFY(QTest::qWaitFor([&] { return !w.isBeingRead(3); }, 10000));
        auto *device = HIDDevice::cachedDevices().value(3);
        QVERIFY(device);
        const QString inMouse = device->firmwareVersion();
        QCOMPARE(inMouse, QStringLiteral("2.10"));

        w.settingsWindow->showDevice(3, w.foundDevices.first().hidPath);
        auto *window = qobject_cast<DraskUI *>(w.settingsWindow->deviceWindow(3));
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(server.count("/fw/fw.qs") > 0, 10000);
        const auto offers = [&answerer] {
            int n = 0;
            for (const BoxAnswerer::Question &q : std::as_const(answerer.questions))
                n += q.message.contains(QLatin1String("A new firmware version of")) ? 1 : 0;
            return n;
        };
        if (offered) {
            QTRY_COMPARE_WITH_TIMEOUT(offers(), 1, 10000);
            QCOMPARE(answerer.questions.last().buttons, QStringList({"Yes", "No"}));
        } else {
            QTest::qWait(500);
            QCOMPARE(offers(), 0);
        }
        QCOMPARE(server.count("/fw/drask_fw.bin"), 0);

        // The firmware page shows both versions.
        window->view()->findObject(QStringLiteral("tabs"))->setProperty("currentIndex", 8);
        QCOMPARE(window->view()->objectProperty(QStringLiteral("txtFirmwareVersion"), "text").toString(), inMouse);
        w.settingsWindow->removeDevice(3, w.foundDevices.first().hidPath);
    }
    scope.bus().unplug(&mouse);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestDraskFirmwareOffer::acceptedUpdateThatCannotRunIsTold_data()
{
    QTest::addColumn<QByteArray>("listed");  // the file the version list names
    QTest::addColumn<QByteArray>("updater"); // in the served archive; null: nothing served
    QTest::addColumn<QString>("words");
    QTest::newRow("updater for another system") << QByteArray("DraskFW.zip") << QByteArray("MZ\x90\x00")
                                                << "is a program for another system and was not started";
    QTest::newRow("download gone") << QByteArray("DraskFW.zip") << QByteArray() << "The download failed.";
    QTest::newRow("nothing listed for the mouse") << QByteArray() << QByteArray()
                                                  << "No firmware for this device could be found";
}

// The user's road: the offer, Yes, Ok; whatever stops the update is said in words, and the mouse
// stays with its window and settings.
void TestDraskFirmwareOffer::acceptedUpdateThatCannotRunIsTold()
{
    QFETCH(QByteArray, listed);
    QFETCH(QByteArray, updater);
    QFETCH(QString, words);
    TempProgramFolder folder;
    TestHttpServer server;
    QVERIFY(prepareProgram(folder, server));
    const QByteArray entry = listed.isEmpty() ? QByteArray("{version: \"9.99\"}")
                                              : "{version: \"9.99\", file: \"" + listed + "\"}";
    server.serve("/fw/fw.qs", "var fws = [{}, {}, {}, " + entry + "];");
    if (!updater.isNull()) {
        const QString zip = folder.filePath(QStringLiteral("served.zip"));
        QVERIFY(FirmwareCases::makeZip(zip, {{QStringLiteral("DraskFW.exe"), updater}}));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        server.serve("/fw/" + listed, f.readAll());
        f.remove();
    }

    SimBusScope scope;
    SimDrask mouse(0xB401);
    mouse.setFirmwareVersion(2, 0x10);
    scope.bus().plug(&mouse);
    registerDeviceFamilies();
    {
        BoxAnswerer answerer(0); // "Yes", "Ok"
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
        w.settingsWindow->showDevice(3, w.foundDevices.first().hidPath);
        QVERIFY(w.settingsWindow->deviceWindow(3));
        const auto told = [&answerer, &words] {
            for (const BoxAnswerer::Question &q : std::as_const(answerer.questions)) {
                if (q.message.contains(words) && q.shownText.contains(words))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(told(), 10000);
        QVERIFY(HIDDevice::cachedDevices().value(3));
        QVERIFY(w.settingsWindow->deviceWindow(3));
        QCOMPARE(HIDDevice::cachedDevices().value(3)->firmwareVersion(), QStringLiteral("2.10"));
        QStringList backups;
        for (QDirIterator it(folder.filePath(QStringLiteral("Settings")), {QStringLiteral("backup*")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            backups << it.next();
        QCOMPARE(backups, QStringList());
        w.settingsWindow->removeDevice(3, w.foundDevices.first().hidPath);
    }
    scope.bus().unplug(&mouse);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestDraskFirmwareOffer)
#include "tst_draskfirmwareoffer.moc"
