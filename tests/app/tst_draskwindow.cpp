#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskui.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/hiddevice.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/app/testhttpserver.h"
#include "tests/headset/logcatcher.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

// A program folder with the Drask packs and one simulated mouse on the bus, its family known.
struct DraskOnTheBus
{
    DraskOnTheBus()
    {
        ready = folder.copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", "drask.qrs"});
        scope.bus().plug(&mouse);
        registerDeviceFamilies();
    }
    ~DraskOnTheBus()
    {
        scope.bus().unplug(&mouse);
        HIDDevice::unregisterFamily(DeviceFamily::Drask);
    }
    TempProgramFolder folder;
    SimBusScope scope;
    SimDrask mouse{0xB401};
    bool ready = false;
};

// The failed downloads the log reports for a file name.
int failedDownloads(const LogCatcher &log, const char *file)
{
    int n = 0;
    for (const QString &line : log.lines)
        n += line.contains(QLatin1String(file)) && line.contains(QLatin1String("failed")) ? 1 : 0;
    return n;
}

} // namespace

// Opening a Drask mouse in the settings window's device list shows its window.
class TestDraskWindow : public QObject
{
    Q_OBJECT
private slots:
    void deviceListOpensTheDraskWindow();
    void versionChecksEndWithoutAnAnswer_data();
    void versionChecksEndWithoutAnAnswer();
};

void TestDraskWindow::deviceListOpensTheDraskWindow()
{
    DraskOnTheBus bus;
    QVERIFY(bus.ready);
    SimDrask &mouse = bus.mouse;
    {
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
        QCOMPARE(w.foundDevices.first().did, 3);
        QmlView *list = w.settingsWindow->view();
        QCOMPARE(list->call(QStringLiteral("console"), "count").toInt(), 1);

        // What a click on the list entry does.
        w.settingsWindow->showDevice(3, w.foundDevices.first().hidPath);
        auto *window = qobject_cast<DraskUI *>(w.settingsWindow->deviceWindow(3));
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), static_cast<QWidget *>(w.settingsWindow));
        QVERIFY(window->isVisible());
        QVERIFY(window->view()->findObject(QStringLiteral("pageKeyAssignments")));
        auto *device = qobject_cast<Drask *>(HIDDevice::cachedDevices().value(3));
        QVERIFY(device);
        QCOMPARE(device->deviceWindow(), window);

        // The page reaches the mouse.
        window->setLedColor(1, 2, 3);
        QCOMPARE(mouse.profile(0).ledColor, hexBytes("01 02 03"));

        // Taking the device off the list deletes its window.
        w.settingsWindow->removeDevice(3, w.foundDevices.first().hidPath);
        QVERIFY(!w.settingsWindow->deviceWindow(3));
        QCOMPARE(device->deviceWindow(), nullptr);
    }
}

void TestDraskWindow::versionChecksEndWithoutAnAnswer_data()
{
    QTest::addColumn<bool>("host");
    QTest::addColumn<QByteArray>("firmwareList");
    QTest::addColumn<QByteArray>("packList");
    // What the page says of the newest firmware when asked to look online.
    QTest::addColumn<QString>("why");
    // An empty list: the host answers 404.
    QTest::newRow("no download host set (offline)")
        << false << QByteArray() << QByteArray() << "No download host is set for it";
    QTest::newRow("the host refuses the lists")
        << true << QByteArray() << QByteArray() << "The download host refused it (it answered 404)";
    QTest::newRow("lists without any entry") << true << QByteArray("var fws = [];") << QByteArray("var libs = [];")
                                             << "The version list names nothing for this device.";
    QTest::newRow("lists naming other devices only")
        << true << QByteArray("var fws = [{version: \"2.00\", file: \"a.bin\"}];")
        << QByteArray("var libs = [{version: 4, file: \"a.qrs\"}];")
        << "The version list names nothing for this device.";
}

// Neither a failed list nor one without the mouse's entry is asked for again and again: each
// check ends after a request or two instead of one every 50 ms for as long as the window lives.
void TestDraskWindow::versionChecksEndWithoutAnAnswer()
{
    QFETCH(bool, host);
    QFETCH(QByteArray, firmwareList);
    QFETCH(QByteArray, packList);
    QFETCH(QString, why);
    DraskOnTheBus bus;
    QVERIFY(bus.ready);
    TestHttpServer server;
    if (!firmwareList.isEmpty())
        server.serve("/fw/fw.qs", firmwareList);
    if (!packList.isEmpty())
        server.serve("/win/lib.qs", packList);
    if (host) {
        QSettings *settings = ProgramFolder::settings();
        settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
        settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
        settings->sync();
    }
    const LogCatcher failed("kelm.download");
    {
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
        w.settingsWindow->showDevice(3, w.foundDevices.first().hidPath);
        auto *window = qobject_cast<DraskUI *>(w.settingsWindow->deviceWindow(3));
        QVERIFY(window);
        // The page starts both checks once it is up.
        QTRY_VERIFY(window->findChild<VersionCheck *>(QStringLiteral("firmwareCheck")));
        QTRY_VERIFY(window->findChild<VersionCheck *>(QStringLiteral("packCheck")));
        auto *firmware = window->findChild<VersionCheck *>(QStringLiteral("firmwareCheck"));
        auto *pack = window->findChild<VersionCheck *>(QStringLiteral("packCheck"));
        QTRY_VERIFY(!firmware->isRunning() && !pack->isRunning());
        QVERIFY(!firmware->endReason().isEmpty());
        QVERIFY(!pack->endReason().isEmpty());
        // Given time for a good many 50 ms polls, nothing more is asked.
        QTest::qWait(600);
        const auto requests = [&](const char *path, const char *file) {
            return host ? server.count(path) : failedDownloads(failed, file);
        };
        const int firmwareRequests = requests("/fw/fw.qs", "fw.qs");
        const int packRequests = requests("/win/lib.qs", "lib.qs");
        QVERIFY2(firmwareRequests >= 1 && firmwareRequests <= 2, qPrintable(QString::number(firmwareRequests)));
        QVERIFY2(packRequests >= 1 && packRequests <= 2, qPrintable(QString::number(packRequests)));
        QVERIFY(!firmware->isRunning() && !pack->isRunning());

        // Asking again (the page's button) fetches once more, then ends again.
        QVERIFY(QMetaObject::invokeMethod(window, "autoCheckQrsVersion"));
        QTRY_VERIFY(!pack->isRunning());
        QTest::qWait(300);
        QCOMPARE(requests("/win/lib.qs", "lib.qs"), packRequests + 1);

        // The page's "Look online" asks once more and says why no version is known.
        QObject *look = window->view()->findObject(QStringLiteral("btnCheckVersions"));
        QVERIFY(look && QMetaObject::invokeMethod(look, "clicked"));
        QObject *newest = window->view()->findObject(QStringLiteral("txtNewestFirmware"));
        QVERIFY(newest);
        QTRY_VERIFY2(newest->property("text").toString().contains(why), qPrintable(newest->property("text").toString()));
        QTest::qWait(700);
        QCOMPARE(requests("/fw/fw.qs", "fw.qs"), firmwareRequests + 1);
        w.settingsWindow->removeDevice(3, w.foundDevices.first().hidPath);
    }
}

QTEST_MAIN(TestDraskWindow)
#include "tst_draskwindow.moc"
