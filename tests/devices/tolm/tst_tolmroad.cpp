#include "app/devicefamilies.h"
#include "app/widget.h"
#include "devices/tolm/tolmkeys.h"
#include "framework/deviceshell.h"
#include "tests/devices/tolm/tolmrig.h"

#include <QFile>

// The road through the whole program: the main window finds a simulated keyboard, builds its
// device object, which reads the keyboard's state, and a key changed in profile 3 goes over
// the wire as the tables that changed and nothing else.
class TestTolmRoad : public QObject
{
    Q_OBJECT
private slots:
    void keyDefinitionThroughTheProgram_data();
    void keyDefinitionThroughTheProgram();
};

void TestTolmRoad::keyDefinitionThroughTheProgram_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("deviceId");
    QTest::newRow("0xB409") << 0xB409 << 19;
    QTest::newRow("0xB410") << 0xB410 << 20;
}

void TestTolmRoad::keyDefinitionThroughTheProgram()
{
    QFETCH(int, productId);
    QFETCH(int, deviceId);
    TempProgramFolder folder;
    for (const char *pack : {"basic.qrs", "index.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(QLatin1String(pack), f.readAll()));
    }
    // The row's window pack must be there for the row to be handled.
    QVERIFY(folder.write(QStringLiteral("tolm.qrs"), "pack"));

    SimBusScope scope;
    SimTolm keyboard{quint16(productId)};
    keyboard.setActiveProfile(3);
    keyboard.setFirmwareVersion(1, 0x20);
    keyboard.setKeyEntry(48, 0x00000400); // A
    scope.bus().plug(&keyboard);
    registerDeviceFamilies();

    {
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(widget.devices.contains(deviceId), 10000);
        auto *tolm = qobject_cast<Tolm *>(widget.devices.value(deviceId));
        QVERIFY(tolm);
        QCOMPARE(tolm->productId(), quint16(productId));
        QCOMPARE(tolm->firmwareVersion(), QStringLiteral("1.20"));
        QCOMPARE(tolm->macroBlockCount(), 100);
        QCOMPARE(int(tolm->currentProfileIndex()), 3);
        QCOMPARE(tolm->deviceBlock().mid(Tolm::Block::KeyTable, 640), keyboard.keyTable());
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/TOLM/TOLM.ini"))));

        keyboard.clearLog();
        TolmProfile *p = tolm->currentProfile();
        QCOMPARE(int(p->number()), 3);
        QCOMPARE(TolmKeys::value(p->setKeyDefinition(48, 0x00020500u)), 0x00020500u);
        // The key takes define key 31: every profile's define keys, then the key table.
        QList<quint8> expected(10, 0x0D);
        expected.append(0x0C);
        QCOMPARE(keyboard.writeCommands(), expected);
        QCOMPARE(keyboard.defineKey(3, 31), 0x00020500u);
        QCOMPARE(keyboard.defineKey(4, 31), 0x00000400u);
        QCOMPARE(keyboard.keyEntry(48), 0x0E031F00u);

        // Changed again in profile 3: only profile 3's define keys go.
        keyboard.clearLog();
        p->setKeyDefinition(48, 0x00000600u);
        QCOMPARE(keyboard.commands(), QList<QByteArray>{TolmCommands::writeDefineKeys(3)});
        QCOMPARE(keyboard.outputReportCount(), 2);
        QCOMPARE(keyboard.defineKey(3, 31), 0x00000600u);
        QCOMPARE(keyboard.protocolErrors(), QStringList());

        scope.bus().unplug(&keyboard);
        QTRY_VERIFY_WITH_TIMEOUT(!widget.devices.contains(deviceId), 10000);
        QVERIFY(HIDDevice::cachedDevices().isEmpty());
    }
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestTolmRoad)
#include "tst_tolmroad.moc"
