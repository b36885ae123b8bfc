#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/korvorgb/korvorgbui.h"
#include "framework/hiddevice.h"
#include "framework/programfolder.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/simbus.h"
#include "tests/app/boxanswers.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// Opening the Korvo R7 RGB window in the program: its firmware checks take the online version
// from the settings window, which fetches the version list from a download host on 127.0.0.1.
class TestKorvoRGBUpdates : public QObject
{
    Q_OBJECT
private slots:
    void openingTheWindowChecksTheFirmware_data();
    void openingTheWindowChecksTheFirmware();
};

void TestKorvoRGBUpdates::openingTheWindowChecksTheFirmware_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("online");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("enabled");
    const QString offer = QStringLiteral("A new firmware version of Korvo R7 RGB is available. Do you want to update now?");
    QTest::newRow("newer online, accepted") << 0x0A << QByteArray("1.0B") << offer << true << true;
    QTest::newRow("the mouse has the newest") << 0x0A << QByteArray("1.0A") << QString() << false << true;
    QTest::newRow("1.01 must be updated") << 0x01 << QByteArray("1.02")
                                          << QStringLiteral("KORVO R7 RGB requires a firmware update. Proceed?") << true
                                          << false;
}

void TestKorvoRGBUpdates::openingTheWindowChecksTheFirmware()
{
    QFETCH(int, minor);
    QFETCH(QByteArray, online);
    QFETCH(QString, question);
    QFETCH(bool, downloaded);
    QFETCH(bool, enabled);
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt({QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"), QStringLiteral("kelm.qrs"),
                              QStringLiteral("korvoRGB.qrs")}));
    TestHttpServer server;
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
    settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
    settings->sync();
    // The list holds a version per device type; the Korvo R7 RGB is type 33.
    QByteArray list = "var fws = [";
    for (int i = 0; i < 33; ++i)
        list += "{}, ";
    list += "{version: \"" + online + "\", file: \"korvo_r7_fw.zip\"}];";
    server.serve("/fw/fw.qs", list);
    server.serve("/fw/korvo_r7_fw.zip", "not an archive");

    SimBusScope scope;
    SimKorvoRGB mouse;
    mouse.setFirmwareVersion(1, quint8(minor));
    scope.bus().plug(&mouse);
    registerDeviceFamilies();
    {
        BoxAnswerer answerer(0);
        Widget w;
        QTRY_VERIFY_WITH_TIMEOUT(w.devices.contains(33), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.foundDevices.isEmpty(), 10000);
        w.settingsWindow->showDevice(33, w.foundDevices.first().hidPath);
        auto *window = qobject_cast<KorvoRGBUI *>(w.settingsWindow->deviceWindow(33));
        QVERIFY(window);
        QVERIFY(window->view()->rootObject());
        QTRY_VERIFY_WITH_TIMEOUT(server.count("/fw/fw.qs") > 0, 10000);
        const auto asked = [&answerer](const QString &text) {
            int n = 0;
            for (const BoxAnswerer::Question &q : std::as_const(answerer.questions))
                n += !text.isEmpty() && q.message == text ? 1 : 0;
            return n;
        };
        if (downloaded) {
            QTRY_VERIFY_WITH_TIMEOUT(server.count("/fw/korvo_r7_fw.zip") > 0, 10000);
            QCOMPARE(asked(question), 1);
        } else {
            QTest::qWait(1500);
            QCOMPARE(server.count("/fw/korvo_r7_fw.zip"), 0);
            QCOMPARE(answerer.questions.size(), 0);
        }
        if (w.settingsWindow->deviceWindow(33) == window)
            QCOMPARE(window->isEnabled(), enabled);
        if (!w.foundDevices.isEmpty())
            w.settingsWindow->removeDevice(33, w.foundDevices.first().hidPath);
    }
    scope.bus().unplug(&mouse);
    QCOMPARE(mouse.protocolErrors(), QStringList());
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGB);
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestKorvoRGBUpdates)
#include "tst_korvorgbui_updates.moc"
