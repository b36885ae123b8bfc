// The Quaril Lite's key names and function texts, keys reset to their delivered definitions
// and define keys that every profile agrees on, against the simulated keyboard.
#include "devices/keyboard/keyboardkeynames.h"
#include "devices/quarillite/quarillitekeys.h"
#include "quarilliterig.h"

namespace {

// Key 10's entry in the key table.
constexpr int PlainKeyEntry()
{
    return 10 * 4;
}

QByteArray bytes(const uchar *d)
{
    return d ? QByteArray(reinterpret_cast<const char *>(d), 4) : QByteArray();
}

} // namespace

class TestQuarilLiteKeys : public QObject
{
    Q_OBJECT
private slots:
    void keyText_data();
    void keyText();
    void keyFunctionText_data();
    void keyFunctionText();
    void tables();
    void resetKeyDefinition_data();
    void resetKeyDefinition();
    void commonDefineKeysFoldAtStart_data();
    void commonDefineKeysFoldAtStart();
};

void TestQuarilLiteKeys::keyText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("right Shift and B") << 0x00220500u << "Shift+B";
    QTest::newRow("Win and Ctrl with A") << 0x00090400u << "Win+Ctrl+A";
    QTest::newRow("Ctrl alone") << 0x00010000u << "Ctrl";
    QTest::newRow("Space") << 0x00002C00u << "Space";
    QTest::newRow("the backslash key as its cap") << 0x00003100u << "\\";
    QTest::newRow("Shift and the backslash key") << 0x00023100u << "Shift+\\";
    QTest::newRow("nothing") << 0u << "";
    QTest::newRow("the exchange's up arrow") << 0x0F03521Au << "UP";
    QTest::newRow("the up arrow") << 0x00005200u << "Up";
    QTest::newRow("the exchange's A") << 0x0F030450u << "A";
    QTest::newRow("another special function") << 0x0F000000u << "";
    QTest::newRow("right Win has no name") << 0x0000E700u << "";
    QTest::newRow("a define key reads as delivered") << 0x0E031F00u << "";
}

void TestQuarilLiteKeys::keyText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(QuarilLiteKeys::keyText(code), text);
}

void TestQuarilLiteKeys::keyFunctionText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("block");     // block 7 of the keyboard
    QTest::addColumn<QStringList>("arguments"); // of the key in the current profile
    QTest::addColumn<QString>("text");
    const QByteArray none;
    QTest::newRow("launch with its key number") << 0x0D00010Cu << 12 << none << QStringList() << "Launch: Run Application or File";
    QTest::newRow("launch") << 0x0D000100u << 3 << none << QStringList() << "Launch: Run Application or File";
    QTest::newRow("call KELM") << 0x0D0000FFu << 40 << none << QStringList() << "Call KELM";
    QTest::newRow("the catalogue before the combination") << 0x00080700u << 1 << none << QStringList() << "Win: Show/Hide Desktop";
    QTest::newRow("a combination") << 0x00220500u << 1 << none << QStringList() << "Shift+B";
    QTest::newRow("a consumer code not in the catalogue") << 0x03002302u << 1 << none << QStringList() << "Disable";
    QTest::newRow("no function") << 0u << 1 << none << QStringList() << "Disable";
    QTest::newRow("the exchange") << 0x0F020000u << 1 << none << QStringList() << "WASD & Arrow Change";
    QTest::newRow("profile 10") << 0x05000309u << 1 << none << QStringList() << "Profile 10";
    QTest::newRow("a macro file") << 0x0B800700u << 5 << hexBytes("00 01 01 04 81 04 00 00")
                                  << QStringList{"Macro/QuarilLite/copy.paste.ahk"} << "Macro: copy";
    QTest::newRow("a macro without file") << 0x0B800700u << 5 << hexBytes("00 01 01 04 81 04 00 00") << QStringList()
                                          << "Macro";
    QTest::newRow("zoom in") << 0x0B800700u << 5 << Macro::zoomInMacroBytes() << QStringList{"x.ahk"} << "Win: Zoom In";
    QTest::newRow("a block beyond the memory") << 0x0B806400u << 5 << none << QStringList() << "Macro";
}

void TestQuarilLiteKeys::keyFunctionText()
{
    QFETCH(uint, code);
    QFETCH(int, key);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QuarilLiteRig rig(0xB40E, [&](SimQuarilLite &sim) { sim.setMacroBlock(7, block); });
    rig.device->currentProfile()->setKeyArguments(uchar(key), arguments);
    QCOMPARE(rig.device->keyFunctionText(code, key), text);
}

void TestQuarilLiteKeys::tables()
{
    QCOMPARE(QuarilLiteKeys::keyNames().size(), 119);
    QCOMPARE(QuarilLiteKeys::keyNumberUsages().size(), 107);
    QCOMPARE(QuarilLiteKeys::keyNumberUsages().value(10), uchar(0x04));
    QCOMPARE(QuarilLiteKeys::keyNumberUsages().value(138), uchar(0xE7));
    QVERIFY(!QuarilLiteKeys::keyNumberUsages().contains(139));
    QCOMPARE(Keyboard::KeyNames::functionNames("QuarilLite", 0x0F020000).size(), 44);
    QCOMPARE(QuarilLite::recordedKeyName(0xE2), QStringLiteral("Europe2"));
    QCOMPARE(QuarilLite::recordedKeyName(0x01), QStringLiteral("LButton"));
    QCOMPARE(QuarilLite::recordedKeyName(0x03), QString());
    // Twenty two-layer keys, the Fn key at 74, nothing past 143.
    int twoLayer = 0;
    for (quint32 e : QuarilLiteKeys::defaultKeyTable)
        twoLayer += e >> 16 == 0x0E01;
    QCOMPARE(twoLayer, 20);
    QCOMPARE(QuarilLiteKeys::defaultKeyTable[74], 0x0E000000u);
    QCOMPARE(QuarilLiteKeys::defaultKeyTable[143], 0x00009000u);
    QCOMPARE(QuarilLiteKeys::defaultKeyTable[144], 0u);
    QCOMPARE(QuarilLiteKeys::defaultSecondKeys[38], 0x0E030000u);
}

void TestQuarilLiteKeys::resetKeyDefinition_data()
{
    QTest::addColumn<uint>("keyNumber");
    QTest::addColumn<bool>("changeFirst");   // key 15 of profile 1 changed before the reset
    QTest::addColumn<QByteArray>("result");  // empty for null
    QTest::addColumn<QList<quint8>>("sent");
    QTest::newRow("second layer of a key without one") << 170u << false << QByteArray() << QList<quint8>{};
    QTest::newRow("a changed two-layer key") << 15u << true << hexBytes("00 00 1e 00") << QList<quint8>{0x0E};
    QTest::newRow("an unchanged key sends the block again") << 15u << false << hexBytes("00 00 1e 00") << QList<quint8>{0x0E};
    QTest::newRow("second layer of key 15") << 175u << false << hexBytes("00 00 1e 00") << QList<quint8>{0x0E};
    QTest::newRow("a plain key as delivered") << 10u << false << hexBytes("0f 03 04 50") << QList<quint8>{};
    QTest::newRow("beyond the table") << 320u << false << QByteArray() << QList<quint8>{};
}

void TestQuarilLiteKeys::resetKeyDefinition()
{
    QFETCH(uint, keyNumber);
    QFETCH(bool, changeFirst);
    QFETCH(QByteArray, result);
    QFETCH(QList<quint8>, sent);
    QuarilLiteRig rig;
    QuarilLiteProfile *p = rig.profile(1);
    if (changeFirst) {
        const QByteArray q = hexBytes("00 00 14 00");
        QVERIFY(p->setKeyDefinition(15, reinterpret_cast<const uchar *>(q.constData())));
        QVERIFY(!p->isDefaultDefinition(15));
    }
    rig.sim->clearLog();
    QCOMPARE(bytes(p->resetKeyDefinition(keyNumber)), result);
    QCOMPARE(rig.sim->commandCodes(), sent);
    QVERIFY(p->isDefaultDefinition(keyNumber % 160));
    QCOMPARE(rig.sim->profile(1).secondKeys, p->secondKeyBlock());
    QCOMPARE(rig.device->usedDefineKeys(), QList<int>{});
}

void TestQuarilLiteKeys::commonDefineKeysFoldAtStart_data()
{
    QTest::addColumn<QList<QByteArray>>("entries"); // define key 5 of profiles 0-5
    QTest::addColumn<bool>("folded");
    const QByteArray a = hexBytes("00 01 14 00");
    QTest::newRow("equal in all six") << QList<QByteArray>{a, a, a, a, a, a} << true;
    QTest::newRow("one differs") << QList<QByteArray>{a, a, a, a, hexBytes("00 02 14 00"), a} << false;
    QTest::newRow("equal macros in other blocks")
        << QList<QByteArray>{hexBytes("0b 80 14 00"), hexBytes("0b 80 15 00"), hexBytes("0b 80 14 00"),
                             hexBytes("0b 80 14 00"), hexBytes("0b 80 15 00"), hexBytes("0b 80 14 00")}
        << true;
    QTest::newRow("macros of another play mode")
        << QList<QByteArray>{hexBytes("0b 80 14 00"), hexBytes("0b 81 15 00"), hexBytes("0b 80 14 00"),
                             hexBytes("0b 80 14 00"), hexBytes("0b 80 14 00"), hexBytes("0b 80 14 00")}
        << false;
    QTest::newRow("macros that differ")
        << QList<QByteArray>{hexBytes("0b 80 14 00"), hexBytes("0b 80 16 00"), hexBytes("0b 80 14 00"),
                             hexBytes("0b 80 14 00"), hexBytes("0b 80 14 00"), hexBytes("0b 80 14 00")}
        << false;
}

void TestQuarilLiteKeys::commonDefineKeysFoldAtStart()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(bool, folded);
    QuarilLiteRig rig(0xB40E, [&](SimQuarilLite &sim) {
        QByteArray table = sim.keyTable();
        table.replace(PlainKeyEntry(), 4, hexBytes("0e 03 05 00"));
        sim.setKeyTable(table);
        for (int p = 0; p < 6; ++p)
            sim.profile(p).defineKeys.replace(5 * 4, 4, entries.at(p));
        sim.setMacroBlock(0x14, hexBytes("00 00 01 04 81 04 00 00"));
        sim.setMacroBlock(0x15, hexBytes("00 00 01 04 81 04 00 00"));
        sim.setMacroBlock(0x16, hexBytes("00 00 01 05 81 05 00 00"));
    });
    const QList<quint8> writes = [&] {
        QList<quint8> w;
        for (quint8 c : rig.sim->commandCodes())
            if (!(c & 0x80))
                w << c;
        return w;
    }();
    QCOMPARE(writes.count(quint8(0x0C)), folded ? 1 : 0);
    QCOMPARE(rig.sim->keyTable().mid(PlainKeyEntry(), 4), folded ? entries.first() : hexBytes("0e 03 05 00"));
    QCOMPARE(rig.device->usedDefineKeys(), folded ? QList<int>{} : QList<int>{5});
}

QTEST_MAIN(TestQuarilLiteKeys)
#include "tst_quarillitekeys.moc"
