#include "devices/korvorgb/korvorgbcommands.h"

#include <QTest>

namespace C = KorvoRGBCommands;

// The mouse's bytes: check byte, firmware text, DPI coding, palettes, logo modes, events.
class TestKorvoRGBCommands : public QObject
{
    Q_OBJECT
private slots:
    void checkByte_data();
    void checkByte();
    void firmwareText_data();
    void firmwareText();
    void dpiCoding_data();
    void dpiCoding();
    void dpiDecoding_data();
    void dpiDecoding();
    void palettes_data();
    void palettes();
    void logoModes_data();
    void logoModes();
    void blockCommands_data();
    void blockCommands();
    void eventValue_data();
    void eventValue();
    void fixedKeyBlock();
};

void TestKorvoRGBCommands::checkByte_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("expected");
    QTest::newRow("firmware query") << QByteArray::fromHex("0080000000000000") << 0x7F;
    QTest::newRow("profile 1 select") << QByteArray::fromHex("0002010000000000") << 0xFC;
    QTest::newRow("lighting write of profile 1") << QByteArray::fromHex("000C018000000000") << 0x72;
    QTest::newRow("LED notice saved") << QByteArray::fromHex("0009FFD800FA0100") << 0x24;
    QTest::newRow("macro block 40 write") << QByteArray::fromHex("000F288000000000") << 0x48;
    QTest::newRow("bytes summing to 0xFF") << QByteArray::fromHex("00FF000000000000") << 0x00;
    QTest::newRow("bytes summing to 0x100") << QByteArray::fromHex("00FF010000000000") << 0xFF;
    QTest::newRow("report id takes no part") << QByteArray::fromHex("0580000000000000") << 0x7F;
}

void TestKorvoRGBCommands::checkByte()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, expected);
    QCOMPARE(int(C::checkByte(packet)), expected);
    const QByteArray built = C::packet(quint8(packet.at(1)), quint8(packet.at(2)), quint8(packet.at(3)),
                                       quint8(packet.at(4)), quint8(packet.at(5)), quint8(packet.at(6)),
                                       quint8(packet.at(7)));
    QCOMPARE(built.size(), 9);
    QCOMPARE(int(quint8(built.at(0))), 0);
    QCOMPARE(int(quint8(built.at(8))), expected);
}

void TestKorvoRGBCommands::firmwareText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.0A") << 1 << 0x0A << "1.0A";
    QTest::newRow("1.01") << 1 << 1 << "1.01";
    QTest::newRow("major 0x1A lower case") << 0x1A << 5 << "1a.05";
    QTest::newRow("failed query") << 0 << 0 << "0.00";
}

void TestKorvoRGBCommands::firmwareText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QCOMPARE(C::firmwareText(quint8(major), quint8(minor)), text);
    QByteArray reply(9, '\0');
    reply[2] = char(major);
    reply[3] = char(minor);
    QCOMPARE(C::firmwareText(reply), text);
}

void TestKorvoRGBCommands::dpiCoding_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flag");
    QTest::newRow("800") << 800 << 15 << 0;
    QTest::newRow("825 rounds down") << 825 << 15 << 0;
    QTest::newRow("1600") << 1600 << 31 << 0;
    QTest::newRow("7200 last single step") << 7200 << 143 << 0;
    QTest::newRow("7300 double steps") << 7300 << 72 << 1;
    QTest::newRow("12000") << 12000 << 119 << 1;
    QTest::newRow("16000 capped at 14400") << 16000 << 143 << 1;
    QTest::newRow("50 lowest") << 50 << 0 << 0;
    QTest::newRow("49 clamped to 50") << 49 << 0 << 0;
    QTest::newRow("0 clamped, not 12800") << 0 << 0 << 0;
    QTest::newRow("negative clamped") << -100 << 0 << 0;
}

void TestKorvoRGBCommands::dpiCoding()
{
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, flag);
    const C::DpiCode coded = C::dpiCode(dpi);
    QCOMPARE(int(coded.code), code);
    QCOMPARE(int(coded.flag), flag);
    const int decoded = C::dpiValue(coded.code, coded.flag);
    QVERIFY2(decoded >= C::LowestDpi && decoded <= C::HighestDpi, qPrintable(QString::number(decoded)));
}

void TestKorvoRGBCommands::dpiDecoding_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("dpi");
    QTest::newRow("143 doubled") << 143 << 1 << 14400;
    QTest::newRow("0 single") << 0 << 0 << 50;
    QTest::newRow("31 single") << 31 << 0 << 1600;
    QTest::newRow("72 doubled") << 72 << 1 << 7300;
}

void TestKorvoRGBCommands::dpiDecoding()
{
    QFETCH(int, code);
    QFETCH(int, flag);
    QFETCH(int, dpi);
    QCOMPARE(C::dpiValue(quint8(code), quint8(flag)), dpi);
}

void TestKorvoRGBCommands::palettes_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("rainbow") << int(C::Palette::Rainbow)
                             << QByteArray::fromHex("FF0000FFFF00FFFF0000FF0000FFFF0000FFFF00FF0000FF00FFFF00FF00"
                                                    "FFFF00FFFF00FF0000");
    QTest::newRow("red") << int(C::Palette::Red)
                         << QByteArray::fromHex("660000FF0000B20000E40000FF3333FE7E00FF00FFFE7E0000FFFFE40000"
                                                "B20000FF0000660000");
    QTest::newRow("aurora") << int(C::Palette::Aurora)
                            << QByteArray::fromHex("22EAEFDB7093D9D9199F5F9F871F78FF6EC722EAEFDB7093D9D9199F5F9F"
                                                   "871F78FF6EC722EAEF");
}

void TestKorvoRGBCommands::palettes()
{
    QFETCH(int, which);
    QFETCH(QByteArray, bytes);
    QCOMPARE(bytes.size(), 39);
    QCOMPARE(C::palette(C::Palette(which)), bytes);
}

void TestKorvoRGBCommands::logoModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("writes");
    QTest::newRow("0 off") << 0 << QByteArray::fromHex("000000") << 1;
    QTest::newRow("1") << 1 << QByteArray::fromHex("010503") << 1;
    QTest::newRow("2 five writes") << 2 << QByteArray::fromHex("010A03") << 5;
    QTest::newRow("3") << 3 << QByteArray::fromHex("020303") << 1;
    QTest::newRow("4 as 2") << 4 << QByteArray::fromHex("010A03") << 5;
    QTest::newRow("other") << 9 << QByteArray::fromHex("090000") << 1;
}

void TestKorvoRGBCommands::logoModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(int, writes);
    const C::LogoMode m = C::logoMode(quint8(mode));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.bytes.data()), 3), bytes);
    QCOMPARE(m.writes, writes);
}

void TestKorvoRGBCommands::blockCommands_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("macro block 40 read") << C::readMacro(40) << QByteArray::fromHex("008F288000000000C8");
    QTest::newRow("macro block 1 write") << C::writeMacro(1) << QByteArray::fromHex("000F0180000000006F");
    QTest::newRow("lighting read of profile 5") << C::readLighting(4) << QByteArray::fromHex("008C0500000000006E");
    QTest::newRow("key read of profile 1") << C::readKeys(0) << QByteArray::fromHex("008D01000000000071");
    QTest::newRow("key write of profile 2") << C::writeKeys(1) << QByteArray::fromHex("000D02800000000070");
    QTest::newRow("DPI stage 3 of profile 1") << C::selectDpiStage(0, 2) << QByteArray::fromHex("0004010300000000F7");
    QTest::newRow("polling 8 of profile 3") << C::pollingRate(2, 8) << QByteArray::fromHex("0003030800000000F1");
    QTest::newRow("notice cancelled") << C::ledNotice(C::NoticeCancelled) << QByteArray::fromHex("0009000000010100F4");
}

void TestKorvoRGBCommands::blockCommands()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, expected);
    QCOMPARE(packet.toHex(), expected.toHex());
}

void TestKorvoRGBCommands::eventValue_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("value");
    QTest::newRow("profile event") << QByteArray::fromHex("06080003") << true << 0x06080003u;
    QTest::newRow("key mask") << QByteArray::fromHex("06FF2100") << true << 0x06FF2100u;
    QTest::newRow("other report id") << QByteArray::fromHex("05080003") << false << 0u;
    QTest::newRow("short") << QByteArray::fromHex("060800") << false << 0u;
    QTest::newRow("long") << QByteArray::fromHex("0608000300") << false << 0u;
}

void TestKorvoRGBCommands::eventValue()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, valid);
    QFETCH(uint, value);
    const auto v = C::eventValue(report);
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, value);
}

void TestKorvoRGBCommands::fixedKeyBlock()
{
    QByteArray keys(128, char(0x5A));
    const QByteArray block = C::fixedKeyBlock(keys);
    QCOMPARE(block.size(), 128);
    QCOMPARE(block.left(56), QByteArray(56, char(0x5A)));
    QCOMPARE(block.mid(56, 8).toHex(), QByteArray("0400010004000200"));
    QCOMPARE(block.mid(64), QByteArray(64, '\0'));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(C::factoryKey(3)->data()), 4).toHex(), QByteArray("0100f400"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(C::factoryKey(4)->data()), 4).toHex(), QByteArray("0100f300"));
    QVERIFY(!C::factoryKey(8));
}

QTEST_MAIN(TestKorvoRGBCommands)
#include "tst_korvorgbcommands.moc"
