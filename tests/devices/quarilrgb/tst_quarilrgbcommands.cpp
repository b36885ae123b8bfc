#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include "devices/keyboard/keyboardtransport.h"

using namespace QuarilRGBCommands;

// The command packets and the transport against the simulated keyboard.
class TestQuarilRGBCommands : public QObject
{
    Q_OBJECT
private slots:
    void checkByte_data();
    void checkByte();
    void firmwareText_data();
    void firmwareText();
    void eventCodes();

    void keyTableWriteIsEightOutputReports();
    void macroBlockReadIsThreeReads();
    void failedOpenStaysFailed();
    void nestedSessionsOpenOnce();
    void failedQueryLeavesPrefill();
    void missingChunkEndsTheReadInTime();
};

void TestQuarilRGBCommands::checkByte_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("check");
    QTest::addRow("80 firmware") << readFirmwareVersion() << 0x7F;
    QTest::addRow("82 current profile") << readCurrentProfile() << 0x7D;
    QTest::addRow("83 options") << readOptions() << 0x7C;
    QTest::addRow("88 LED model") << readLedModel() << 0x77;
    QTest::addRow("94 colour") << readColour() << 0x6B;
    for (quint8 p : {0, 5}) {
        QTest::addRow("02 profile %d", p) << setCurrentProfile(p) << 0xFD - p;
        QTest::addRow("0D profile %d", p) << writeKeyTable(p) << 0xEA - p;
        QTest::addRow("8D profile %d", p) << QuarilRGBCommands::readKeyTable(p) << 0x72 - p;
    }
    for (quint8 i : {0, 4}) {
        QTest::addRow("12 picture %d", i) << writeUserPicture(i) << 0xE5 - i;
        QTest::addRow("92 picture %d", i) << QuarilRGBCommands::readUserPicture(i) << 0x6D - i;
    }
    for (quint8 b : {0, 34}) {
        QTest::addRow("11 block %d", b) << writeMacroBlock(b) << 0xEB - b;
        QTest::addRow("91 block %d", b) << QuarilRGBCommands::readMacroBlock(b) << 0x6E - b;
    }
    QTest::addRow("07 02 02") << otfIndication(Otf::Recording) << 0xF4;
    QTest::addRow("07 02 01") << otfIndication(Otf::Recorded) << 0xF5;
    QTest::addRow("07 00 00") << otfIndication(Otf::Off) << 0xF8;
    QTest::addRow("13 FF wraps") << QuarilRGBCommands::resetKeyboard() << 0xED;
}

void TestQuarilRGBCommands::checkByte()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, check);
    QCOMPARE(packet.size(), 9);
    QCOMPARE(quint8(packet.at(0)), quint8(0));
    QCOMPARE(int(quint8(packet.at(8))), check);
}

void TestQuarilRGBCommands::firmwareText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    QTest::addRow("1 0") << 1 << 0 << QStringLiteral("1.00");
    QTest::addRow("2 0A") << 2 << 0x0A << QStringLiteral("2.0A");
    QTest::addRow("10 15") << 10 << 15 << QStringLiteral("a.0F");
}

void TestQuarilRGBCommands::firmwareText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QuarilRig rig([&](SimQuarilRGB &sim) { sim.setFirmwareVersion(quint8(major), quint8(minor)); }, false);
    rig.make();
    QCOMPARE(rig.device->firmwareVersion(), text);
}

void TestQuarilRGBCommands::eventCodes()
{
    QCOMPARE(eventCode(QByteArray::fromHex("04020314")), std::optional<quint32>(0x04020314));
    QCOMPARE(eventCode(QByteArray::fromHex("05020314")), std::nullopt);
    QCOMPARE(eventCode(QByteArray::fromHex("040203")), std::nullopt);
}

void TestQuarilRGBCommands::keyTableWriteIsEightOutputReports()
{
    QuarilRig rig;
    rig.sim->clearLog();
    QuarilRGBProfile *p = rig.profile(3);
    p->setKey(8, 0x00001400); // A becomes Q
    const QList<QByteArray> reports = rig.sim->outputReports();
    QCOMPARE(reports.size(), 8);
    for (const QByteArray &r : reports) {
        QCOMPARE(r.size(), 65);
        QCOMPARE(quint8(r.at(0)), quint8(0));
    }
    QCOMPARE(rig.sim->commands(), QList<QByteArray>{writeKeyTable(3)});
    QCOMPARE(rig.sim->keyEntry(3, 8), 0x00001400u);
}

void TestQuarilRGBCommands::macroBlockReadIsThreeReads()
{
    QuarilRig rig;
    rig.sim->setMacroBlock(7, QByteArray::fromHex("0001011481140000"));
    const int before = rig.sim->dataReads();
    uchar block[MacroBlockSize];
    Keyboard::Session session(rig.device->transport());
    QVERIFY(rig.device->readMacroBlock(7, block));
    QCOMPARE(rig.sim->dataReads(), before + 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(block), 8), QByteArray::fromHex("0001011481140000"));
}

void TestQuarilRGBCommands::failedOpenStaysFailed()
{
    QuarilRig rig;
    rig.scope.bus().refuseOpen(rig.sim.get());
    const int opens = rig.scope.bus().openCount(rig.sim->interfaces().at(0).path);
    QCOMPARE(rig.device->readFirmwareVersion(), QString());
    QCOMPARE(rig.device->firmwareVersion(), QString());
    QCOMPARE(rig.scope.bus().openCount(rig.sim->interfaces().at(0).path), opens + 1);
    // The keyboard that went away stays gone for this object: no second try.
    QVERIFY(!rig.device->readCurrentProfile());
    QCOMPARE(rig.scope.bus().openCount(rig.sim->interfaces().at(0).path), opens + 1);
    rig.scope.bus().refuseOpen(rig.sim.get(), false);
}

void TestQuarilRGBCommands::nestedSessionsOpenOnce()
{
    QuarilRig rig;
    rig.sim->setCurrentProfile(2);
    Keyboard::Transport *t = rig.device->transport();
    const QString path = rig.sim->interfaces().at(0).path;
    const int opens = rig.scope.bus().openCount(path);
    {
        Keyboard::Session outer(t);
        QCOMPARE(rig.device->readCurrentProfile(), std::optional<quint8>(2));
        {
            Keyboard::Session inner(t);
            QVERIFY(!rig.device->readFirmwareVersion().isEmpty());
        }
        // A profile read is sessions within sessions: none of them ends the outer one.
        QVERIFY(t->isOpen());
        QVERIFY(rig.device->profile(1)->loadFromKeyboard());
        QVERIFY(t->isOpen());
        QCOMPARE(rig.scope.bus().openCount(path), opens + 1);
        // A close asked for is still a close; the next transfer opens again.
        t->close();
        QVERIFY(!t->isOpen());
        QCOMPARE(rig.device->readCurrentProfile(), std::optional<quint8>(2));
        QCOMPARE(rig.scope.bus().openCount(path), opens + 2);
    }
    QVERIFY(!t->isOpen());
    QVERIFY(rig.sim->protocolErrors().isEmpty());
}

void TestQuarilRGBCommands::failedQueryLeavesPrefill()
{
    QuarilRig rig;
    rig.sim->setCurrentProfile(4);
    rig.sim->refuseCommand(0x82);
    uchar model[4] = {1, 2, 3, 4};
    rig.sim->refuseCommand(0x88);
    QVERIFY(!rig.device->readLedModel(model));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(model), 4), QByteArray::fromHex("01020304"));
    // A failed read after the switch makes profile 0 current.
    rig.device->setCurrentProfile(2);
    QCOMPARE(rig.device->currentProfileNumber(), quint8(0));
}

void TestQuarilRGBCommands::missingChunkEndsTheReadInTime()
{
    QuarilRig rig;
    rig.sim->dropChunk(0x92, 7);
    QByteArray picture(PictureSize, '\x55');
    QVERIFY(!rig.device->readUserPicture(2, reinterpret_cast<uchar *>(picture.data())));
    // The keyboard answers the next command as usual.
    QCOMPARE(rig.device->readFirmwareVersion(), QStringLiteral("3.05"));
}

QTEST_MAIN(TestQuarilRGBCommands)
#include "tst_quarilrgbcommands.moc"
