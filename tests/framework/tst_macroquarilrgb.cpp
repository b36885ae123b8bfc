#include "framework/macroquarilrgb.h"

#include "tests/framework/macrolines.h"
#include "tests/kit/testkit.h"

#include <QTest>

#include <memory>

namespace {

constexpr uint rgbVidPid = 0x1B80B500;

QByteArray blockOf(Macro::QuarilRGB &macro)
{
    uint length = 0;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), int(length));
}

// A copy of exactly the given size, so that reading past it is a fault under the sanitizers.
struct Exact
{
    explicit Exact(const QByteArray &bytes) : size(uint(bytes.size())), data(new uchar[bytes.size() + 1])
    {
        memcpy(data.get(), bytes.constData(), size_t(bytes.size()));
    }
    uint size;
    std::unique_ptr<uchar[]> data;
};

} // namespace

class TestMacroQuarilRGB : public QObject
{
    Q_OBJECT
private slots:
    void encodes_data();
    void encodes();
    void countsAndTextsWriteNothing();
    void factoryRefusesMovesAndTexts();
    void unknownKeysAreLeftOutAndNamed();
    void decodes_data();
    void decodes();
    void decodingLogsUnknownCodes();
    void roundTrip();
    void usedLength_data();
    void usedLength();
    void usedLengthOfWholeBlocks_data();
    void usedLengthOfWholeBlocks();
    void keyCodes_data();
    void keyCodes();
};

void TestMacroQuarilRGB::encodes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("empty macro: header and zeros, no filler") << QStringList() << 3 << hexBytes("00 03");
    QTest::newRow("3 ms waits 10 ms") << QStringList{"Sleep, 3"} << 0 << hexBytes("00 00 7F 00 00 01");
    QTest::newRow("10 ms") << QStringList{"Sleep, 10"} << 0 << hexBytes("00 00 7F 00 00 01");
    QTest::newRow("0 ms waits 10 ms") << QStringList{"Sleep, 0"} << 0 << hexBytes("00 00 7F 00 00 01");
    QTest::newRow("negative waits 10 ms") << QStringList{"Sleep, -10"} << 0 << hexBytes("00 00 7F 00 00 01");
    QTest::newRow("most negative waits 10 ms") << QStringList{"Sleep, -2147483648"} << 0 << hexBytes("00 00 7F 00 00 01");
    QTest::newRow("16 ms rounds to 20") << QStringList{"Sleep, 16"} << 0 << hexBytes("00 00 7F 00 00 02");
    QTest::newRow("700000 ms: full wait and the rest")
        << QStringList{"Sleep, 700000"} << 0 << hexBytes("00 00 7F 00 FF FF 7F 00 11 71");
    QTest::newRow("key down") << QStringList{"Send {a down}"} << 0 << hexBytes("00 00 01 04");
    QTest::newRow("modifier flags not written") << QStringList{"Send ^{a down}"} << 0 << hexBytes("00 00 01 04");
    QTest::newRow("key up") << QStringList{"Send {a up}"} << 0 << hexBytes("00 00 81 04");
    QTest::newRow("left Ctrl and right Win") << QStringList{"Send {LCtrl down}", "Send {RWin up}"} << 0
                                             << hexBytes("00 00 01 E0 81 E7");
    QTest::newRow("mouse button") << QStringList{"Send {XButton2 down}"} << 0 << hexBytes("00 00 01 F4");
    QTest::newRow("repeat -1 stored as FFFF") << QStringList{"Send {a down}"} << -1 << hexBytes("FF FF 01 04");
}

void TestMacroQuarilRGB::encodes()
{
    QFETCH(QStringList, lines);
    QFETCH(int, repeat);
    QFETCH(QByteArray, start);

    Macro::QuarilRGB macro(QStringLiteral("1.0"), rgbVidPid, repeat);
    addLines(macro, lines);
    QCOMPARE(blockOf(macro), zeroFilled(start, 192));
}

void TestMacroQuarilRGB::countsAndTextsWriteNothing()
{
    Macro::QuarilRGB macro(QString(), rgbVidPid, 0);
    addLines(macro, {"Send {a 2}", "Send {b down}"});
    QTest::ignoreMessage(QtDebugMsg, "ERROR:QuarilRGBSend::output");
    QCOMPARE(blockOf(macro), zeroFilled(hexBytes("00 00 01 05"), 192));
}

void TestMacroQuarilRGB::factoryRefusesMovesAndTexts()
{
    Macro::QuarilRGB macro(QString(), rgbVidPid, 0);
    addLines(macro, {"MouseMove, 10, 20", "MouseMove, 1, 2, 0, R", "Send some text", "Sleep, 30"});
    QCOMPARE(macro.toStringList(), QStringList{"Sleep, 30"});
    QVERIFY(macro.getSendStrings().isEmpty());
}

void TestMacroQuarilRGB::unknownKeysAreLeftOutAndNamed()
{
    // No generic modifier names and no wheel on these keyboards.
    Macro::QuarilRGB macro(QString(), rgbVidPid, 0);
    addLines(macro, {"Send {Ctrl down}", "Send {c down}", "Send {WheelUp down}", "Send {Ctrl up}"});
    QCOMPARE(blockOf(macro), zeroFilled(hexBytes("00 00 01 06"), 192));
    QCOMPARE(macro.skippedKeyNames(), QStringList({"Ctrl", "WheelUp"}));
}

void TestMacroQuarilRGB::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("wait in the flags, then a press")
        << hexBytes("00 00 05 04") << 0 << QStringList{"Sleep, 40", "Send {a down}"};
    QTest::newRow("long wait, then a release")
        << hexBytes("00 00 FF 04 00 0A") << 0 << QStringList{"Sleep, 100", "Send {a up}"};
    QTest::newRow("wait alone") << hexBytes("00 00 7F 00 01 00") << 0 << QStringList{"Sleep, 2560"};
    QTest::newRow("zero wait alone is nothing") << hexBytes("00 00 7F 00 00 00") << 0 << QStringList();
    QTest::newRow("plain press and release") << hexBytes("00 02 01 04 81 04") << 2
                                             << QStringList{"Send {a down}", "Send {a up}"};
    QTest::newRow("flags 2 wait 10 ms") << hexBytes("00 00 02 E0") << 0 << QStringList{"Sleep, 10", "Send {LCtrl down}"};
    QTest::newRow("end record inside the length is skipped")
        << hexBytes("00 00 01 04 00 00 81 04") << 0 << QStringList{"Send {a down}", "Send {a up}"};
    QTest::newRow("Europe 2 reads with its blank") << hexBytes("00 00 01 64") << 0 << QStringList{"Send {Europe 2 down}"};
    QTest::newRow("mouse button") << hexBytes("00 00 81 F2") << 0 << QStringList{"Send {MButton up}"};
    QTest::newRow("long wait cut by the end") << hexBytes("00 00 01 04 7F 00 01") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("lone byte after a record") << hexBytes("00 00 01 04 81") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("header only") << hexBytes("AB CD") << 0xABCD << QStringList();
}

void TestMacroQuarilRGB::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, repeat);
    QFETCH(QStringList, lines);

    Macro::QuarilRGB macro(QString(), rgbVidPid, 7);
    const Exact exact(bytes);
    macro.parse(exact.data.get(), exact.size);
    QCOMPARE(macro.repeatCount, repeat);
    QCOMPARE(macro.toStringList(), lines);
}

void TestMacroQuarilRGB::decodingLogsUnknownCodes()
{
    Macro::QuarilRGB macro(QString(), rgbVidPid, 0);
    const QByteArray bytes = hexBytes("00 00 01 FC 01 04");
    QTest::ignoreMessage(QtDebugMsg, "can NOT parse this macro buf:");
    QTest::ignoreMessage(QtDebugMsg, "[0x1] [0xfc]");
    macro.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    QCOMPARE(macro.toStringList(), QStringList{"Send {a down}"});
}

void TestMacroQuarilRGB::roundTrip()
{
    const QStringList lines{"Send {LShift down}", "Sleep, 100", "Send {q down}", "Sleep, 20", "Send {q up}",
                            "Send {LShift up}", "Sleep, 655350", "Send {=(Keypad) down}"};
    Macro::QuarilRGB writer(QString(), rgbVidPid, 2);
    addLines(writer, lines);
    const QByteArray block = blockOf(writer);

    Macro::QuarilRGB reader(QString(), rgbVidPid, 0);
    const uint used = Macro::QuarilRGB::getRealBlockLength(reinterpret_cast<const uchar *>(block.constData()),
                                                           uint(block.size()));
    QCOMPARE(used, 2u + 2 + 4 + 2 + 4 + 2 + 2 + 4 + 2 + 2);
    reader.parse(reinterpret_cast<const uchar *>(block.constData()), used);
    QCOMPARE(reader.repeatCount, 2);
    QCOMPARE(reader.toStringList(), lines);
    QCOMPARE(blockOf(reader), block);
}

void TestMacroQuarilRGB::usedLength_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("length");

    QTest::newRow("end record counted") << hexBytes("01 04 81 04 00 00") << 6u;
    QTest::newRow("chaining mark ends it") << hexBytes("01 04 81 FC") << 4u;
    QTest::newRow("waits are 4 bytes") << hexBytes("7F 00 00 05 FF 04 00 01 00 00 01 04") << 10u;
    QTest::newRow("FC inside a wait is a number") << hexBytes("7F FC 00 01 00 00") << 6u;
    QTest::newRow("no end: the length") << hexBytes("01 04 81 04") << 4u;
    QTest::newRow("one byte") << hexBytes("01") << 1u;
    QTest::newRow("nothing") << QByteArray() << 0u;
}

void TestMacroQuarilRGB::usedLength()
{
    QFETCH(QByteArray, records);
    QFETCH(uint, length);
    const Exact exact(records);
    if (records.contains(char(0xFC)) && !records.startsWith(char(0x7F)))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^QuarilRGB::getRealLength\\(\\) Find 0xfc at:")));
    QCOMPARE(Macro::QuarilRGB::getRealLength(exact.data.get(), exact.size), length);
}

void TestMacroQuarilRGB::usedLengthOfWholeBlocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<uint>("length");

    // Read as records, each of these headers would end or skip early.
    QTest::newRow("repeat 0") << zeroFilled(hexBytes("00 00 01 04 81 04"), 192) << 8u;
    QTest::newRow("repeat with FC low byte") << zeroFilled(hexBytes("00 FC 01 04"), 192) << 6u;
    QTest::newRow("repeat with 7F high byte") << zeroFilled(hexBytes("7F 01 01 04 81 04"), 192) << 8u;
    QTest::newRow("header only") << hexBytes("00 01") << 2u;
    QTest::newRow("cut header") << hexBytes("00") << 1u;
}

void TestMacroQuarilRGB::usedLengthOfWholeBlocks()
{
    QFETCH(QByteArray, block);
    QFETCH(uint, length);
    const Exact exact(block);
    QCOMPARE(Macro::QuarilRGB::getRealBlockLength(exact.data.get(), exact.size), length);
}

void TestMacroQuarilRGB::keyCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    QTest::newRow("first usage") << "a" << 0x04;
    QTest::newRow("Europe 1") << "Europe 1" << 0x32;
    QTest::newRow("Europe 2") << "Europe 2" << 0x64;
    QTest::newRow("Keyboard Power") << "Keyboard Power" << 0x66;
    QTest::newRow("keypad equals") << "=(Keypad)" << 0x67;
    QTest::newRow("last keyboard usage") << "F24" << 0x73;
    QTest::newRow("left Ctrl") << "LCtrl" << 0xE0;
    QTest::newRow("right Win") << "RWin" << 0xE7;
    QTest::newRow("left button") << "LButton" << 0xF0;
    QTest::newRow("last mouse button") << "XButton2" << 0xF4;
    QTest::newRow("no generic Ctrl") << "Ctrl" << 0;
    QTest::newRow("no wheel") << "WheelUp" << 0;
    QTest::newRow("keyboard spelling Europe2 unknown") << "Europe2" << 0;
}

void TestMacroQuarilRGB::keyCodes()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(int(Macro::quarilRGBKeyCode(name)), code);
    if (code)
        QCOMPARE(Macro::quarilRGBKeyName(uchar(code)), name);
    QVERIFY(Macro::quarilRGBKeyName(0xF5).isEmpty());
    QVERIFY(Macro::quarilRGBKeyName(0x00).isEmpty());
}

QTEST_GUILESS_MAIN(TestMacroQuarilRGB)
#include "tst_macroquarilrgb.moc"
