#include "app/devicefamilies.h"
#include "app/widget.h"
#include "tests/devices/korvorgb/korvorgbrig.h"

#include <QFile>

namespace C = KorvoRGBCommands;

// The road through the whole program: the main window finds a simulated Korvo R7 RGB whose
// profile byte is out of range, builds its device object, which repairs the profile and reads
// the mouse, and a profile switch keeps the profile the mouse answers.
class TestKorvoRGBRoad : public QObject
{
    Q_OBJECT
private slots:
    void plugThroughTheProgram();
};

void TestKorvoRGBRoad::plugThroughTheProgram()
{
    TempProgramFolder folder;
    for (const char *pack : {"basic.qrs", "index.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(QLatin1String(pack), f.readAll()));
    }
    // The row's window pack must be there for the row to be handled.
    QVERIFY(folder.write(QStringLiteral("korvoRGB.qrs"), "pack"));

    SimBusScope scope;
    SimKorvoRGB mouse;
    mouse.setFirmwareVersion(1, 0x0A);
    mouse.setProfileByte(1);
    mouse.answerProfileByte(6, 1);
    mouse.setMacroBlock(9, QByteArray(128, '\0'));
    scope.bus().plug(&mouse);
    registerDeviceFamilies();

    {
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(widget.devices.contains(33), 20000);
        auto *korvo = qobject_cast<KorvoRGB *>(widget.devices.value(33));
        QVERIFY(korvo);
        QCOMPARE(korvo->firmwareVersion(), QStringLiteral("1.0A"));
        QCOMPARE(int(korvo->currentProfileIndex()), 0);
        QCOMPARE(mouse.commands().mid(0, 4),
                 (QList<QByteArray>{C::readFirmwareVersion(), C::readProfile(), C::selectProfile(0), C::readProfile()}));
        QCOMPARE(korvo->profiles().size(), 5);
        QCOMPARE(korvo->currentProfile()->lightingBlock(), mouse.lightingBlock(0));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/Korvo R7 RGB/Korvo R7 RGB.ini"))));

        mouse.clearLog();
        mouse.answerProfileByte(5, 1);
        korvo->switchProfile(2);
        QCOMPARE(mouse.commands().mid(0, 2), (QList<QByteArray>{C::selectProfile(2), C::readProfile()}));
        QCOMPARE(int(korvo->currentProfileIndex()), 4);

        // An event of the mouse reaches the device on the GUI thread.
        mouse.sendEvent(8, 0, 2);
        QTRY_COMPARE_WITH_TIMEOUT(int(korvo->currentProfileIndex()), 1, 10000);

        scope.bus().unplug(&mouse);
        QTRY_VERIFY_WITH_TIMEOUT(!widget.devices.contains(33), 20000);
        QVERIFY(HIDDevice::cachedDevices().isEmpty());
    }
    QCOMPARE(mouse.protocolErrors(), QStringList());
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGB);
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestKorvoRGBRoad)
#include "tst_korvorgbroad.moc"
