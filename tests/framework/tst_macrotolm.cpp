#include "framework/macrotolm.h"

#include "tests/framework/macrolines.h"
#include "tests/kit/testkit.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr uint tolmVidPid = 0x1B80B409;

QByteArray blockOf(Macro::Tolm &macro)
{
    uint length = 0;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), int(length));
}

} // namespace

class TestMacroTolm : public QObject
{
    Q_OBJECT
private slots:
    void encodes_data();
    void encodes();
    void longMacroIsReturnedWhole();
    void unknownKeysAreLeftOutAndNamed();
    void decodes_data();
    void decodes();
    void decodingKeepsKnownTexts();
    void decodingPastTheTextsNamesGapsEmpty();
    void roundTrip_data();
    void roundTrip();
    void roundTripThroughFile();
    void recordLength_data();
    void recordLength();
    void recordLengthOfEncodedBlocks();
    void keyCodes_data();
    void keyCodes();
};

void TestMacroTolm::encodes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("empty macro, repeat 1: one empty step") << QStringList() << 1 << hexBytes("00 01 04 F9 00 00 00 00");
    QTest::newRow("absolute move from the origin")
        << QStringList{"MouseMove, 100, 50"} << 0 << hexBytes("00 00 10 FA 00 01 00 01 04 F9 00 64 FF CE");
    QTest::newRow("relative (0, -3000) in two steps")
        << QStringList{"MouseMove, 0, -3000, 0, R"} << 0 << hexBytes("00 00 04 F9 00 00 07 FF 04 F9 00 00 03 B9");
    QTest::newRow("relative 5000 right") << QStringList{"MouseMove, 5000, 0, 0, R"} << 0
                                         << hexBytes("00 00 04 F9 07 FF 00 00 04 F9 07 FF 00 00 04 F9 03 8A 00 00");
    QTest::newRow("negative delay waits nothing") << QStringList{"Sleep, -10", "Send {a down}"} << 0
                                                  << hexBytes("00 00 01 04");
    QTest::newRow("Europe2 pressed once") << QStringList{"Send {Europe2 1}"} << 0 << hexBytes("00 00 01 64 81 64");
    QTest::newRow("a three times") << QStringList{"Send {a 3}"} << 0 << hexBytes("00 00 01 04 81 04 01 04 81 04 01 04 81 04");
    QTest::newRow("modifiers Alt Shift Ctrl Win, no releases")
        << QStringList{"Send #^+!{a down}"} << 0 << hexBytes("00 00 00 E2 00 E1 00 E0 00 E3 01 04");
    QTest::newRow("key up") << QStringList{"Send {F24 up}"} << 0 << hexBytes("00 00 81 73");
    QTest::newRow("mouse button and wheel") << QStringList{"Send {XButton1 down}", "Send {WheelDown 1}"} << 0
                                            << hexBytes("00 00 01 F3 01 F8 81 F8");
    QTest::newRow("first text send") << QStringList{"Send hello"} << 0
                                     << hexBytes("00 00 10 FB 00 00 01 E0 01 19 81 19 81 E0");
    QTest::newRow("second text send gets index 1") << QStringList{"Send one", "Send two"} << 0
                                                   << hexBytes("00 00 10 FB 00 00 01 E0 01 19 81 19 81 E0"
                                                               "10 FB 00 01 01 E0 01 19 81 19 81 E0");
    QTest::newRow("10 ms: no record") << QStringList{"Sleep, 10"} << 0 << hexBytes("00 00 00 00");
    QTest::newRow("15 ms: one unit of 20") << QStringList{"Sleep, 15"} << 0 << hexBytes("00 00 01 01");
    QTest::newRow("5000 ms: 250 units of 20") << QStringList{"Sleep, 5000"} << 0 << hexBytes("00 00 FA 01");
    QTest::newRow("6000 ms: long form") << QStringList{"Sleep, 6000"} << 0 << hexBytes("00 00 00 01 01 2C");
    QTest::newRow("2000000 ms: units of 50") << QStringList{"Sleep, 2000000"} << 0 << hexBytes("00 00 00 02 9C 40");
    QTest::newRow("7000000 ms: full 100 ms record and the rest")
        << QStringList{"Sleep, 7000000"} << 0 << hexBytes("00 00 00 03 FF FF 00 01 57 35");
    QTest::newRow("repeat -1 stored as FFFF") << QStringList{"Send {a down}"} << -1 << hexBytes("FF FF 01 04");
    QTest::newRow("repeat 70000 stored as FFFF") << QStringList{"Send {a down}"} << 70000 << hexBytes("FF FF 01 04");
    QTest::newRow("repeat 258") << QStringList{"Send {a down}"} << 258 << hexBytes("01 02 01 04");
}

void TestMacroTolm::encodes()
{
    QFETCH(QStringList, lines);
    QFETCH(int, repeat);
    QFETCH(QByteArray, start);

    Macro::Tolm macro(QStringLiteral("1.00"), tolmVidPid, repeat);
    addLines(macro, lines);
    QCOMPARE(blockOf(macro), zeroFilled(start, 128));
}

void TestMacroTolm::longMacroIsReturnedWhole()
{
    Macro::Tolm macro(QString(), tolmVidPid, 1);
    addLines(macro, QStringList(40, QStringLiteral("Send {b 1}")));
    const QByteArray block = blockOf(macro);
    QCOMPARE(block.size(), 2 + 40 * 4);
    QCOMPARE(block.right(4), hexBytes("01 05 81 05"));
}

void TestMacroTolm::unknownKeysAreLeftOutAndNamed()
{
    // Code 0 would be read as the end of the macro, losing everything after it.
    Macro::Tolm macro(QString(), tolmVidPid, 0);
    addLines(macro, {"Send {Help down}", "Send {b down}", "Send {Volume_Up 1}", "Send {Help up}", "Send {c up}"});
    QCOMPARE(blockOf(macro), zeroFilled(hexBytes("00 00 01 05 81 06"), 128));
    QCOMPARE(macro.skippedKeyNames(), QStringList({"Help", "Volume_Up"}));

    Macro::Tolm clean(QString(), tolmVidPid, 0);
    addLines(clean, {"Send {b down}"});
    blockOf(clean);
    QVERIFY(clean.skippedKeyNames().isEmpty());
}

void TestMacroTolm::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("origin and step are one absolute move")
        << zeroFilled(hexBytes("00 00 10 FA 00 01 00 01 04 F9 00 64 FF CE"), 128) << 0 << QStringList{"MouseMove, 100, 50"};
    QTest::newRow("steps are relative moves, y negated")
        << hexBytes("00 01 04 F9 00 00 07 FF 04 F9 FF FB 00 05") << 1
        << QStringList{"MouseMove, 0, -2047, 0, R", "MouseMove, -5, -5, 0, R"};
    QTest::newRow("origin followed by a key stays at (0, 0)")
        << hexBytes("00 00 10 FA 00 01 00 01 01 04 04 F9 00 01 00 01") << 0
        << QStringList{"MouseMove, 0, 0", "Send {a down}", "MouseMove, 1, -1, 0, R"};
    QTest::newRow("only the first step joins the origin")
        << hexBytes("00 00 10 FA 00 01 00 01 04 F9 07 FF 00 00 04 F9 00 03 00 00") << 0
        << QStringList{"MouseMove, 2047, 0", "MouseMove, 3, 0, 0, R"};
    QTest::newRow("delays in their three units")
        << hexBytes("00 00 01 01 05 02 03 03 00 02 9C 40") << 0
        << QStringList{"Sleep, 20", "Sleep, 250", "Sleep, 300", "Sleep, 2000000"};
    QTest::newRow("key events, modifiers as generic names")
        << hexBytes("00 00 00 E0 00 E1 00 E2 00 E3 01 06 81 06") << 0
        << QStringList{"Send {Ctrl down}", "Send {Shift down}", "Send {Alt down}", "Send {Win down}",
                       "Send {c down}", "Send {c up}"};
    QTest::newRow("Europe2") << hexBytes("00 00 01 64 81 64") << 0 << QStringList{"Send {Europe2 down}", "Send {Europe2 up}"};
    QTest::newRow("chaining mark reads as nothing") << hexBytes("00 00 01 FC 01 04") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("unknown codes are skipped") << hexBytes("00 00 01 74 01 FF 01 04") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("end record stops") << hexBytes("00 00 01 04 00 00 01 05") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("text with no stored text") << hexBytes("00 00 10 FB 00 02 01 E0 01 19 81 19 81 E0 01 04") << 0
                                              << QStringList{"Send TeamText3", "Send {a down}"};
    QTest::newRow("repeat count only") << hexBytes("12 34 01") << 0x1234 << QStringList();
    QTest::newRow("header only") << hexBytes("FF FF") << 0xFFFF << QStringList();
    QTest::newRow("long delay cut by the end") << hexBytes("00 00 01 04 00 01 01") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("step cut by the end") << hexBytes("00 00 01 04 04 F9 00 01 00") << 0 << QStringList{"Send {a down}"};
    QTest::newRow("origin cut by the end") << hexBytes("00 00 10 FA 00 01 00") << 0 << QStringList();
    QTest::newRow("text record cut by the end") << hexBytes("00 00 10 FB 00 00 01 E0 01 19 81 19 81") << 0 << QStringList();
    QTest::newRow("lone byte after a record") << hexBytes("00 00 01 04 81") << 0 << QStringList{"Send {a down}"};
}

void TestMacroTolm::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, repeat);
    QFETCH(QStringList, lines);

    Macro::Tolm macro(QString(), tolmVidPid, 7);
    // A copy of exactly the given size, so that reading past it is a fault under the sanitizers.
    std::unique_ptr<uchar[]> data(new uchar[size_t(bytes.size())]);
    memcpy(data.get(), bytes.constData(), size_t(bytes.size()));
    macro.parse(data.get(), uint(bytes.size()));
    QCOMPARE(macro.repeatCount, repeat);
    QCOMPARE(macro.toStringList(), lines);
}

void TestMacroTolm::decodingKeepsKnownTexts()
{
    Macro::Tolm macro(QString(), tolmVidPid, 0);
    macro.getSendStrings() = QStringList{"first", "second"};
    const QByteArray bytes = hexBytes("00 00 10 FB 00 01 01 E0 01 19 81 19 81 E0 10 FB 00 03 01 E0 01 19 81 19 81 E0");
    macro.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    QCOMPARE(macro.toStringList(), QStringList({"Send second", "Send TeamText4"}));
    QCOMPARE(macro.getSendStrings(), QStringList({"first", "second", "", "TeamText4"}));
}

// Records naming indexes past the texts: each new highest gets a placeholder, the indexes
// below it that no record named are empty, and the list is as long as the highest one.
void TestMacroTolm::decodingPastTheTextsNamesGapsEmpty()
{
    Macro::Tolm macro(QString(), tolmVidPid, 0);
    macro.getSendStrings() = QStringList{"first"};
    // Text records: flags, kind, the index, then the text's own key records.
    QByteArray bytes = hexBytes("00 00");
    for (const char *index : {"00 05", "00 02", "00 05", "00 00", "FF FF"})
        bytes += hexBytes("10 FB") + hexBytes(index) + hexBytes("01 E0 01 19 81 19 81 E0");
    macro.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    QCOMPARE(macro.toStringList(),
             QStringList({"Send TeamText6", "Send ", "Send TeamText6", "Send first", "Send TeamText65536"}));
    QCOMPARE(macro.sendStringCount(), 65536);
    const QStringList texts = macro.getSendStrings();
    QCOMPARE(texts.size(), 65536);
    QCOMPARE(texts.mid(0, 6), QStringList({"first", "", "", "", "", "TeamText6"}));
    QCOMPARE(texts.last(), QStringLiteral("TeamText65536"));
    QCOMPARE(macro.sendStringCount(), 65536);
}

void TestMacroTolm::roundTrip_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("keys and delays") << QStringList{"Send {Enter down}", "Sleep, 100", "Send {Enter up}", "Sleep, 6000",
                                                    "Send {RButton down}", "Send {RButton up}"};
    QTest::newRow("moves") << QStringList{"MouseMove, 100, 50", "MouseMove, -5, 7, 0, R", "MouseMove, -2047, 2047"};
    QTest::newRow("texts with their stored strings") << QStringList{"Send hello, world", "Send {a down}", "Send again"};
    QTest::newRow("every kind of key") << QStringList{"Send {Europe2 down}", "Send {NumpadEnter up}", "Send {WheelLeft down}",
                                                      "Send {RWin up}", "Send {` down}", "Send {\\ up}"};
}

void TestMacroTolm::roundTrip()
{
    QFETCH(QStringList, lines);

    Macro::Tolm writer(QStringLiteral("1.00"), tolmVidPid, 3);
    addLines(writer, lines);
    QCOMPARE(writer.toStringList(), lines);
    const QByteArray block = blockOf(writer);

    // The device keeps the texts beside the block.
    Macro::Tolm reader(QStringLiteral("1.00"), tolmVidPid, 0);
    reader.getSendStrings() = writer.getSendStrings();
    reader.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
    QCOMPARE(reader.repeatCount, 3);
    QCOMPARE(reader.toStringList(), lines);
    QCOMPARE(blockOf(reader), block);
}

void TestMacroTolm::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("macro.ahk"));
    const QStringList lines{"Send ^{c down}", "Sleep, 40", "MouseMove, 640, 480", "Send {Tab 2}", "Send typed text"};

    Macro::Tolm written(QString(), tolmVidPid, 1);
    addLines(written, lines);
    QVERIFY(written.save(file));

    Macro::Tolm loaded(QString(), tolmVidPid, 1);
    QVERIFY(loaded.load(file));
    QCOMPARE(loaded.toStringList(), lines);
    QCOMPARE(blockOf(loaded), blockOf(written));
}

void TestMacroTolm::recordLength_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("length");

    QTest::newRow("end record counted") << hexBytes("01 04 81 04 00 00 01 05") << 6u;
    QTest::newRow("chaining mark ends the scan") << hexBytes("01 04 01 FC 01 05 00 00") << 4u;
    QTest::newRow("short and long delays") << hexBytes("05 01 00 01 01 2C 00 00") << 8u;
    QTest::newRow("origin and step") << hexBytes("10 FA 00 01 00 01 04 F9 00 64 FF CE 00 00") << 14u;
    QTest::newRow("text record and its keys") << hexBytes("10 FB 00 00 01 E0 01 19 81 19 81 E0 00 00") << 14u;
    QTest::newRow("no end: count + 2") << hexBytes("01 04 81 04") << 6u;
    QTest::newRow("nothing") << QByteArray() << 2u;
}

void TestMacroTolm::recordLength()
{
    QFETCH(QByteArray, records);
    QFETCH(uint, length);
    QCOMPARE(Macro::tolmMacroLength(reinterpret_cast<const uchar *>(records.constData()), uint(records.size())), length);
}

void TestMacroTolm::recordLengthOfEncodedBlocks()
{
    Macro::Tolm macro(QString(), tolmVidPid, 1);
    addLines(macro, {"Send ^{v down}", "Sleep, 6000", "Send a text", "MouseMove, 10, 10", "Send {v up}"});
    const QByteArray block = blockOf(macro);
    // Ctrl, v, long delay, text, origin + step, v up, end record.
    const uint used = 2 + 2 + 2 + 4 + 12 + 12 + 2 + 2;
    QCOMPARE(Macro::tolmMacroLength(reinterpret_cast<const uchar *>(block.constData()) + 2, 126) + 2, used);
}

void TestMacroTolm::keyCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("Europe2") << "Europe2" << 0x64 << "Europe2";
    QTest::newRow("letter") << "a" << 0x04 << "a";
    QTest::newRow("upper-case letter as its key") << "Z" << 0x1D << "z";
    QTest::newRow("LCtrl reads back as Ctrl") << "LCtrl" << 0xE0 << "Ctrl";
    QTest::newRow("RShift") << "RShift" << 0xE5 << "RShift";
    QTest::newRow("wheel down") << "WheelDown" << 0xF8 << "WheelDown";
    QTest::newRow("AppsKey") << "AppsKey" << 0x65 << "AppsKey";
    QTest::newRow("no code for Help") << "Help" << 0 << "";
    QTest::newRow("mouse table's spelling only") << "Europe 2" << 0 << "";
    QTest::newRow("names are case-sensitive") << "enter" << 0 << "";
}

void TestMacroTolm::keyCodes()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, readBack);
    QCOMPARE(int(Macro::tolmKeyCode(name)), code);
    if (code)
        QCOMPARE(Macro::tolmKeyName(uchar(code)), readBack);
}

QTEST_GUILESS_MAIN(TestMacroTolm)
#include "tst_macrotolm.moc"
