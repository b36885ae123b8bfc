#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"
#include "tests/framework/macrolines.h"
#include "tests/kit/testkit.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Bytes placed so that their end touches a page that cannot be read: a decoder reading one
// byte too far crashes the test instead of passing by luck.
class GuardedBuffer
{
public:
    GuardedBuffer() : page(size_t(sysconf(_SC_PAGESIZE)))
    {
        void *p = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = p == MAP_FAILED ? nullptr : static_cast<uchar *>(p);
        if (base)
            mprotect(base + page, page, PROT_NONE);
    }
    ~GuardedBuffer()
    {
        if (base)
            munmap(base, 2 * page);
    }
    bool isValid() const { return base; }
    const uchar *place(const QByteArray &bytes)
    {
        uchar *at = base + page - size_t(bytes.size());
        memcpy(at, bytes.constData(), size_t(bytes.size()));
        return at;
    }

private:
    size_t page;
    uchar *base = nullptr;
};

QByteArray block(Macro::Drask &macro, uint size = Macro::DraskBlockSize)
{
    uint length = size;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), int(length));
}

// The records the lines encode to, without header and zero filling.
QByteArray records(ushort productId, const QString &firmware, const QStringList &lines)
{
    Macro::Drask macro(DraskModels::moveForms(productId, firmware), 0);
    addLines(macro, lines);
    return block(macro).mid(2);
}

QByteArray padded(const QByteArray &bytes, int size = 256)
{
    return bytes + QByteArray(qMax(0, size - int(bytes.size())), '\0');
}

QStringList decode(ushort productId, const QString &firmware, const QByteArray &bytes,
                   const QStringList &texts = {})
{
    Macro::Drask macro(DraskModels::moveForms(productId, firmware), 0);
    macro.getSendStrings() = texts;
    macro.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    return macro.toStringList();
}

} // namespace

class TestMacroDrask : public QObject
{
    Q_OBJECT
private slots:
    void delayRecords_data();
    void delayRecords();
    void moveForms_data();
    void moveForms();
    void moveSteps_data();
    void moveSteps();
    void keyRecords_data();
    void keyRecords();
    void keysWithoutCodeDoNotEndTheMacro();
    void textSendsKeepTheirTexts();
    void blockShape_data();
    void blockShape();
    void overLongMacroIsReturnedWhole();
    void parse_data();
    void parse();
    void parseFillsMissingTexts();
    void keyCodeTables();
    void negativeDelayWaitsNothing_data();
    void negativeDelayWaitsNothing();
    void macroLength_data();
    void macroLength();
    void roundTrip_data();
    void roundTrip();
    void cutBlocksDecodeAPrefix();
    void randomBlocksStayInside();
    void randomTextFilesLoadSaveAndEncode();

private:
    TempProgramFolder folder;
};

void TestMacroDrask::delayRecords_data()
{
    QTest::addColumn<uint>("ms");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0 ms nothing") << 0u << QByteArray();
    QTest::newRow("10 ms nothing") << 10u << QByteArray();
    QTest::newRow("15 ms one unit") << 15u << hexBytes("01 01");
    QTest::newRow("34 ms one unit") << 34u << hexBytes("01 01");
    QTest::newRow("35 ms two units") << 35u << hexBytes("02 01");
    QTest::newRow("50 ms is 40 ms") << 50u << hexBytes("02 01");
    QTest::newRow("5000 ms short record") << 5000u << hexBytes("FA 01");
    QTest::newRow("5100 ms last short") << 5100u << hexBytes("FF 01");
    QTest::newRow("5120 ms first long") << 5120u << hexBytes("00 01 01 00");
    QTest::newRow("6000 ms long record") << 6000u << hexBytes("00 01 01 2C");
    QTest::newRow("largest 20 ms count") << 1310700u << hexBytes("00 01 FF FF");
    QTest::newRow("first 50 ms count") << 1310720u << hexBytes("00 02 66 66");
    QTest::newRow("2000000 ms in 50 ms units") << 2000000u << hexBytes("00 02 9C 40");
    QTest::newRow("7000000 ms chained") << 7000000u << hexBytes("00 03 FF FF 00 01 57 35");
}

void TestMacroDrask::delayRecords()
{
    QFETCH(uint, ms);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Macro::draskDelayRecords(ms), bytes);
    Macro::DraskSleep sleep { int(ms) };
    int length = -1;
    const uchar *data = sleep.output(&length);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(data), length), bytes);
}

void TestMacroDrask::negativeDelayWaitsNothing_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("-10") << -10;
    QTest::newRow("-1") << -1;
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void TestMacroDrask::negativeDelayWaitsNothing()
{
    // "Sleep, -10" waits 0 ms on the computer; the mouse must not wait 49 days.
    QFETCH(int, ms);
    Macro::DraskSleep sleep { ms };
    int length = -1;
    sleep.output(&length);
    QCOMPARE(length, 0);
}

void TestMacroDrask::moveForms_data()
{
    QTest::addColumn<ushort>("productId");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");

    const QString abs = QStringLiteral("MouseMove, 100, 50");
    const QString rel = QStringLiteral("MouseMove, 100, 50, 0, R");
    const QByteArray originFD = hexBytes("10 FD 00 01 00 01");
    const QByteArray originFE = hexBytes("10 FE 00 01 00 01");
    const QByteArray stepFC = hexBytes("04 FC 00 64 FF CE");
    const QByteArray stepFD = hexBytes("04 FD 00 64 FF CE");
    const QByteArray pairAbs = hexBytes("08 F9 01 C8 08 FA 01 64");
    const QByteArray pairRel = hexBytes("08 F9 01 C9 08 FA 01 65");

    QTest::newRow("B40A absolute: origin FD, steps FC") << ushort(0xB40A) << "1.00" << abs << originFD + stepFC;
    QTest::newRow("B40A relative: steps FC") << ushort(0xB40A) << "1.00" << rel << stepFC;
    QTest::newRow("B40C absolute") << ushort(0xB40C) << "" << abs << originFD + stepFC;
    QTest::newRow("B401 2.03 absolute pair") << ushort(0xB401) << "2.03" << abs << pairAbs;
    QTest::newRow("B401 2.03 relative pair") << ushort(0xB401) << "2.03" << rel << pairRel;
    QTest::newRow("B404 2.04 absolute pair") << ushort(0xB404) << "2.04" << abs << pairAbs;
    QTest::newRow("B404 2.04 relative steps") << ushort(0xB404) << "2.04" << rel << stepFC;
    QTest::newRow("B405 2.05 relative steps") << ushort(0xB405) << "2.05" << rel << stepFC;
    QTest::newRow("B401 2.02 absolute origin") << ushort(0xB401) << "2.02" << abs << originFD + stepFC;
    QTest::newRow("B405 2.06 relative steps") << ushort(0xB405) << "2.06" << rel << stepFC;
    QTest::newRow("B40B absolute: origin FE, steps FD") << ushort(0xB40B) << "1.00" << abs << originFE + stepFD;
    QTest::newRow("B40B relative: steps FD") << ushort(0xB40B) << "1.00" << rel << stepFD;
    QTest::newRow("B40D absolute") << ushort(0xB40D) << "1.05" << abs << originFE + stepFD;
    QTest::newRow("B406 1.02 absolute pair") << ushort(0xB406) << "1.02" << abs << pairAbs;
    QTest::newRow("B406 1.02 relative steps FD") << ushort(0xB406) << "1.02" << rel << stepFD;
    QTest::newRow("B406 1.03 absolute origin") << ushort(0xB406) << "1.03" << abs << originFE + stepFD;
    QTest::newRow("B408 1.01 absolute pair") << ushort(0xB408) << "1.01" << abs << pairAbs;
    QTest::newRow("B408 1.02 absolute origin") << ushort(0xB408) << "1.02" << abs << originFE + stepFD;
    QTest::newRow("B407 absolute pair") << ushort(0xB407) << "9.99" << abs << pairAbs;
    QTest::newRow("B407 relative steps FD") << ushort(0xB407) << "9.99" << rel << stepFD;
    QTest::newRow("other model absolute pair") << ushort(0xB402) << "1.00" << abs << pairAbs;
    QTest::newRow("other model relative steps FC") << ushort(0x1234) << "" << rel << stepFC;
    QTest::newRow("pair negative relative") << ushort(0xB401) << "2.03" << "MouseMove, -3, 0, 0, R"
                                            << hexBytes("08 F9 FF FB 08 FA 01 01");
    QTest::newRow("pair negative absolute") << ushort(0xB407) << "" << "MouseMove, -100, 8191"
                                            << hexBytes("08 F9 FF 38 08 FA 7F FE");
}

void TestMacroDrask::moveForms()
{
    QFETCH(ushort, productId);
    QFETCH(QString, firmware);
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    QCOMPARE(records(productId, firmware, { line }), padded(bytes, 254));
}

void TestMacroDrask::moveSteps_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no move: one empty step") << 0 << 0 << hexBytes("04 FC 00 00 00 00");
    QTest::newRow("2047 one step") << 2047 << 0 << hexBytes("04 FC 07 FF 00 00");
    QTest::newRow("4094 two steps") << 4094 << 0 << hexBytes("04 FC 07 FF 00 00 04 FC 07 FF 00 00");
    QTest::newRow("-2048 two steps") << -2048 << 0 << hexBytes("04 FC F8 01 00 00 04 FC FF FF 00 00");
    QTest::newRow("5000 three steps") << 5000 << 0
                                      << hexBytes("04 FC 07 FF 00 00 04 FC 07 FF 00 00 04 FC 03 8A 00 00");
    QTest::newRow("up 3000 negated") << 0 << -3000 << hexBytes("04 FC 00 00 07 FF 04 FC 00 00 03 B9");
    QTest::newRow("both axes") << 3000 << 10 << hexBytes("04 FC 07 FF FF F6 04 FC 03 B9 00 00");
}

void TestMacroDrask::moveSteps()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Macro::draskMoveSteps(x, y, Macro::DraskStepFC), bytes);
    const QString line = QStringLiteral("MouseMove, %1, %2, 0, R").arg(x).arg(y);
    QCOMPARE(records(0xB40A, "1.00", { line }), padded(bytes, 254));
    // The steps add up again.
    QCOMPARE(decode(0xB40A, "1.00", padded(QByteArray(2, '\0') + bytes)).size(), bytes.size() / 6);
}

void TestMacroDrask::keyRecords_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ctrl c once") << "Send ^{c 1}" << hexBytes("00 E0 01 06 81 06");
    QTest::newRow("modifier order alt shift ctrl win") << "Send #^+!{a down}" << hexBytes("00 E2 00 E1 00 E0 00 E3 01 04");
    QTest::newRow("upper-case letter") << "Send {A up}" << hexBytes("81 04");
    QTest::newRow("two presses") << "Send {a 2}" << hexBytes("01 04 81 04 01 04 81 04");
    QTest::newRow("left button") << "Send {LButton down}" << hexBytes("01 F0");
    QTest::newRow("wheel up") << "Send {WheelUp 1}" << hexBytes("01 F7 81 F7");
    QTest::newRow("right win") << "Send {RWin up}" << hexBytes("81 E7");
    QTest::newRow("left ctrl is ctrl") << "Send {LCtrl down}" << hexBytes("01 E0");
    QTest::newRow("numpad enter") << "Send {NumpadEnter down}" << hexBytes("01 58");
    QTest::newRow("other negative mode writes modifiers only") << "Send ^{a -3}" << hexBytes("00 E0");
    QTest::newRow("key without code writes nothing") << "Send ^{Clear down}" << QByteArray();
    QTest::newRow("Europe2 has no mouse code") << "Send {Europe2 1}" << QByteArray();
}

void TestMacroDrask::keyRecords()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    QCOMPARE(records(0xB40A, "1.00", { line }), padded(bytes, 254));
}

void TestMacroDrask::keysWithoutCodeDoNotEndTheMacro()
{
    Macro::Drask macro(DraskModels::moveForms(0xB40A, "1.00"), 0);
    addLines(macro, { "Send {Clear down}", "Send {a down}", "Send {Help up}", "Send {Clear up}", "Send {a up}" });
    const QByteArray bytes = block(macro);
    QCOMPARE(bytes, padded(hexBytes("00 00 01 04 81 04")));
    QCOMPARE(macro.skippedKeyNames(), QStringList({ "Clear", "Help" }));
    QCOMPARE(decode(0xB40A, "1.00", bytes), QStringList({ "Send {a down}", "Send {a up}" }));

    // A key form with the count 0, made directly, is no key at all.
    Macro::Drask direct(DraskModels::moveForms(0xB40A, "1.00"), 0);
    direct.append(direct.cmdFactory()->newSend("a", 0, Macro::Ctrl));
    QCOMPARE(block(direct), padded(QByteArray(2, '\0')));
}

void TestMacroDrask::textSendsKeepTheirTexts()
{
    Macro::Drask macro(DraskModels::moveForms(0xB40A, "1.00"), 0);
    addLines(macro, { "Send Hello", "Sleep, 20", "Send world, again" });
    QCOMPARE(macro.getSendStrings(), QStringList({ "Hello", "world, again" }));
    QCOMPARE(block(macro), padded(hexBytes("00 00 10 FB 00 00 01 E0 01 19 81 19 81 E0 01 01"
                                           "10 FB 00 01 01 E0 01 19 81 19 81 E0")));
}

void TestMacroDrask::blockShape_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<uint>("sizeAsked");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("size");
    QTest::newRow("repeat 0, 256 bytes") << 0 << 256u << hexBytes("00 00") << 256;
    QTest::newRow("128 bytes on request") << 1 << 128u << hexBytes("00 01") << 128;
    QTest::newRow("any other size is 256") << 258 << 0u << hexBytes("01 02") << 256;
    QTest::newRow("300 asked is 256") << 65535 << 300u << hexBytes("FF FF") << 256;
    QTest::newRow("repeat -1 is FFFF") << -1 << 256u << hexBytes("FF FF") << 256;
    QTest::newRow("repeat 70000 is FFFF") << 70000 << 256u << hexBytes("FF FF") << 256;
}

void TestMacroDrask::blockShape()
{
    QFETCH(int, repeat);
    QFETCH(uint, sizeAsked);
    QFETCH(QByteArray, header);
    QFETCH(int, size);
    Macro::Drask macro(DraskModels::moveForms(0xB40A, "1.00"), repeat);
    const QByteArray bytes = block(macro, sizeAsked);
    // An empty macro holds one empty move step, which stays in its list.
    QCOMPARE(bytes, padded(header + hexBytes("04 FC 00 00 00 00"), size));
    QCOMPARE(macro.commands.size(), 1);
    QCOMPARE(macro.toStringList(), QStringList({ "MouseMove, 0, 0, 0, R" }));
}

void TestMacroDrask::overLongMacroIsReturnedWhole()
{
    Macro::Drask macro(DraskModels::moveForms(0xB40A, "1.00"), 0);
    for (int i = 0; i < 100; ++i)
        addLines(macro, { "Send {a 1}" });
    QCOMPARE(block(macro).size(), 2 + 400);
    QCOMPARE(block(macro, 128).size(), 2 + 400);

    // A count no block could hold is cut rather than filling the memory.
    Macro::Drask huge(DraskModels::moveForms(0xB40A, "1.00"), 0);
    addLines(huge, { "Send {a 2000000000}", "MouseMove, 2000000000, 0, 0, R" });
    QVERIFY(block(huge).size() < 1024);
}

void TestMacroDrask::parse_data()
{
    QTest::addColumn<ushort>("productId");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("delays in three units")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 01 02 02 03 03 00 01 01 2C")
            << QStringList({ "Sleep, 20", "Sleep, 100", "Sleep, 300", "Sleep, 6000" });
    QTest::newRow("origin and step join")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 10 FD 00 01 00 01 04 FC 00 64 FF CE")
            << QStringList({ "MouseMove, 100, 50" });
    QTest::newRow("FD is a step on B406")
            << ushort(0xB406) << "1.02" << hexBytes("00 00 04 FD 00 64 FF CE")
            << QStringList({ "MouseMove, 100, 50, 0, R" });
    QTest::newRow("FD is the origin on B401 2.02")
            << ushort(0xB401) << "2.02" << hexBytes("00 00 04 FD 00 64 FF CE 04 FC 00 01 00 00")
            << QStringList({ "MouseMove, 1, 0" });
    QTest::newRow("FD is a step on B401 2.04")
            << ushort(0xB401) << "2.04" << hexBytes("00 00 04 FD 00 64 FF CE")
            << QStringList({ "MouseMove, 100, 50, 0, R" });
    QTest::newRow("FE origin alone")
            << ushort(0xB40B) << "1.00" << hexBytes("00 00 10 FE 00 01 00 01")
            << QStringList({ "MouseMove, 0, 0" });
    QTest::newRow("large absolute move joins the first step")
            << ushort(0xB40B) << "1.00" << hexBytes("00 00 10 FE 00 01 00 01 04 FD 07 FF 00 00 04 FD 03 8A 00 00")
            << QStringList({ "MouseMove, 2047, 0", "MouseMove, 906, 0, 0, R" });
    QTest::newRow("absolute pair")
            << ushort(0xB401) << "2.03" << hexBytes("00 00 08 F9 01 C8 08 FA 01 64")
            << QStringList({ "MouseMove, 100, 50" });
    QTest::newRow("relative pair stays relative")
            << ushort(0xB401) << "2.03" << hexBytes("00 00 08 F9 01 C9 08 FA 01 65")
            << QStringList({ "MouseMove, 100, 50, 0, R" });
    QTest::newRow("negative relative pair exact")
            << ushort(0xB401) << "2.03" << hexBytes("00 00 08 F9 FF FB 08 FA 01 01")
            << QStringList({ "MouseMove, -3, 0, 0, R" });
    QTest::newRow("X pair alone")
            << ushort(0xB407) << "" << hexBytes("00 00 08 F9 01 C8 01 04")
            << QStringList({ "MouseMove, 100, 0", "Send {a down}" });
    QTest::newRow("Y pair alone")
            << ushort(0xB407) << "" << hexBytes("00 00 08 FA 01 64")
            << QStringList({ "MouseMove, 0, 50" });
    QTest::newRow("a real move to 0,0 keeps the next move")
            << ushort(0xB407) << "" << hexBytes("00 00 08 F9 01 00 08 FA 01 00 04 FD 00 0A 00 00")
            << QStringList({ "MouseMove, 0, 0", "MouseMove, 10, 0, 0, R" });
    QTest::newRow("modifiers read back as generic presses")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 00 E0 01 06 81 06")
            << QStringList({ "Send {Ctrl down}", "Send {c down}", "Send {c up}" });
    QTest::newRow("release flag is bit 7")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 8A 15 0A E3")
            << QStringList({ "Send {r up}", "Send {Win down}" });
    QTest::newRow("unknown codes skipped")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 64 01 FF 01 04")
            << QStringList({ "Send {a down}" });
    QTest::newRow("end record stops")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 04 00 00 01 05")
            << QStringList({ "Send {a down}" });
    QTest::newRow("end record with any first byte")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 04 7F 00 01 05")
            << QStringList({ "Send {a down}" });
    QTest::newRow("cut long delay dropped")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 04 00 01 01")
            << QStringList({ "Send {a down}" });
    QTest::newRow("cut step dropped")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 01 04 04 FC 00 01 00")
            << QStringList({ "Send {a down}" });
    QTest::newRow("cut text dropped")
            << ushort(0xB40A) << "1.00" << hexBytes("00 00 10 FB 00 00 01 E0 01 19 81 19 81")
            << QStringList();
    QTest::newRow("header only") << ushort(0xB40A) << "1.00" << hexBytes("00 05") << QStringList();
    QTest::newRow("nothing") << ushort(0xB40A) << "1.00" << QByteArray() << QStringList();
}

void TestMacroDrask::parse()
{
    QFETCH(ushort, productId);
    QFETCH(QString, firmware);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    GuardedBuffer guard;
    QVERIFY(guard.isValid());
    Macro::Drask macro(DraskModels::moveForms(productId, firmware), 0);
    macro.parse(guard.place(bytes), uint(bytes.size()));
    QCOMPARE(macro.toStringList(), lines);
    if (bytes.size() >= 2)
        QCOMPARE(macro.repeatCount, uchar(bytes[0]) * 256 + uchar(bytes[1]));
}

void TestMacroDrask::parseFillsMissingTexts()
{
    const QByteArray bytes = padded(hexBytes("12 34 10 FB 00 02 01 E0 01 19 81 19 81 E0 10 FB 00 00 01 E0 01 19 81 19 81 E0"));
    Macro::Drask macro(DraskModels::moveForms(0xB40A, "1.00"), 0);
    macro.getSendStrings() = QStringList({ "kept" });
    macro.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    QCOMPARE(macro.repeatCount, 0x1234);
    QCOMPARE(macro.getSendStrings(), QStringList({ "kept", "", "TeamText3" }));
    QCOMPARE(macro.toStringList(), QStringList({ "Send TeamText3", "Send kept" }));
    auto *text = qobject_cast<Macro::DraskSend *>(macro.commands.first());
    QVERIFY(text && text->isText());
    QCOMPARE(text->textIndex, 2);
    // Entries filled on the way are present, so they stay empty.
    QCOMPARE(decode(0xB40A, "1.00", bytes), QStringList({ "Send TeamText3", "Send " }));
}

void TestMacroDrask::keyCodeTables()
{
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const QString name = Macro::draskKeyName(uchar(code));
        if (name.isEmpty())
            continue;
        ++named;
        QCOMPARE(int(Macro::draskKeyCode(name)), code);
    }
    QCOMPARE(named, 125);
    QCOMPARE(Macro::draskKeyName(0xE0), QStringLiteral("Ctrl"));
    QCOMPARE(Macro::draskKeyName(0xE3), QStringLiteral("Win"));
    QCOMPARE(Macro::draskKeyName(0x64), QString());
    QCOMPARE(Macro::draskKeyName(0x32), QString());
    QCOMPARE(int(Macro::draskKeyCode("LWin")), 0xE3);
    QCOMPARE(int(Macro::draskKeyCode("Z")), 0x1D);
    QCOMPARE(int(Macro::draskKeyCode("z")), 0x1D);
    QCOMPARE(int(Macro::draskKeyCode("Browser_Back")), 0);
    QCOMPARE(int(Macro::draskKeyCode("AB")), 0);
    QCOMPARE(int(Macro::draskKeyCode("")), 0);
    QCOMPARE(int(Macro::draskKeyCode("WheelDown")), 0xF8);
    QCOMPARE(int(Macro::draskKeyCode("`")), 0x35);
}

void TestMacroDrask::macroLength_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("length");
    const QByteArray everyKind = hexBytes("03 01  00 01 01 2C  08 F9 01 C8  08 FA 01 64"
                                          "10 FB 00 00 01 E0 01 19 81 19 81 E0"
                                          "04 FC 00 00 00 00  04 FD 00 00 00 00  10 FE 00 01 00 01"
                                          "01 04 00 E0");
    QTest::newRow("every kind, then the end") << padded(everyKind + hexBytes("00 00"), 254)
                                              << uint(everyKind.size() + 2);
    QTest::newRow("empty macro") << padded(QByteArray(), 254) << 2u;
    QTest::newRow("end with any first byte") << padded(hexBytes("01 04 55 00"), 254) << 4u;
    QTest::newRow("no end in 254 bytes") << QByteArray(254, '\x04') << 256u;
    QTest::newRow("no end in 126 bytes") << QByteArray(126, '\x04') << 128u;
    QTest::newRow("record running past the count") << hexBytes("01 04 04 FC 00") << 7u;
}

void TestMacroDrask::macroLength()
{
    QFETCH(QByteArray, records);
    QFETCH(uint, length);
    GuardedBuffer guard;
    QVERIFY(guard.isValid());
    QCOMPARE(Macro::draskMacroLength(guard.place(records), uint(records.size())), length);
}

void TestMacroDrask::roundTrip_data()
{
    QTest::addColumn<ushort>("productId");
    QTest::addColumn<QString>("firmware");
    QTest::newRow("group A B40A") << ushort(0xB40A) << "1.00";
    QTest::newRow("group A B40C") << ushort(0xB40C) << "1.00";
    QTest::newRow("group A B401 2.03 pairs") << ushort(0xB401) << "2.03";
    QTest::newRow("group A B404 2.04") << ushort(0xB404) << "2.04";
    QTest::newRow("group A B405 other firmware") << ushort(0xB405) << "2.10";
    QTest::newRow("group B B408 1.01") << ushort(0xB408) << "1.01";
    QTest::newRow("group B B408 1.02") << ushort(0xB408) << "1.02";
    QTest::newRow("group B B40D") << ushort(0xB40D) << "1.00";
    QTest::newRow("group C B406 1.02") << ushort(0xB406) << "1.02";
    QTest::newRow("group C B406 1.03") << ushort(0xB406) << "1.03";
    QTest::newRow("group C B407") << ushort(0xB407) << "1.00";
    QTest::newRow("group C B40B") << ushort(0xB40B) << "1.00";
    QTest::newRow("other model") << ushort(0x5A11) << "";
}

void TestMacroDrask::roundTrip()
{
    QFETCH(ushort, productId);
    QFETCH(QString, firmware);
    // Lines that the block holds exactly.
    const QStringList lines = {
        "Sleep, 100", "Send {a down}", "Send {a up}", "Send {Ctrl down}", "Send {Enter down}",
        "Send {Enter up}", "Send {Ctrl up}", "Send Hello, world", "MouseMove, 100, -50",
        "MouseMove, -7, 12, 0, R", "Sleep, 5000", "Send {WheelUp down}", "Send second",
        "MouseMove, -2047, 2047", "MouseMove, 0, -1, 0, R", "Sleep, 6000", "Send {XButton2 up}",
    };
    Macro::Drask source(DraskModels::moveForms(productId, firmware), 3);
    addLines(source, lines);
    QVERIFY(source.save(folder.filePath("round.ahk")));

    Macro::Drask loaded(DraskModels::moveForms(productId, firmware), 3);
    QVERIFY(loaded.load(folder.filePath("round.ahk")));
    const QByteArray bytes = block(loaded);
    QCOMPARE(bytes.size(), 256);
    // The records end inside the block, and only zeros follow.
    const uint used = Macro::draskMacroLength(reinterpret_cast<const uchar *>(bytes.constData()) + 2, 254);
    QVERIFY(used < 254);
    QCOMPARE(bytes.mid(2 + int(used)), QByteArray(254 - int(used), '\0'));

    Macro::Drask back(DraskModels::moveForms(productId, firmware), 0);
    back.getSendStrings() = loaded.getSendStrings();
    back.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    QCOMPARE(back.repeatCount, 3);
    QCOMPARE(back.toStringList(), lines);
}

void TestMacroDrask::cutBlocksDecodeAPrefix()
{
    const QStringList lines = { "Sleep, 6000", "Send ^{c 1}", "Send text", "MouseMove, 100, 50",
                                "MouseMove, 5000, 0, 0, R", "Sleep, 7000000", "Send {a up}" };
    GuardedBuffer guard;
    QVERIFY(guard.isValid());
    const struct { ushort productId; const char *firmware; } models[] = {
        { 0xB40A, "1.00" }, { 0xB401, "2.03" }, { 0xB40B, "1.00" }, { 0xB407, "" },
    };
    for (const auto &model : models) {
        Macro::Drask macro(DraskModels::moveForms(model.productId, model.firmware), 0);
        addLines(macro, lines);
        const QByteArray full = block(macro);
        const QStringList all = decode(model.productId, model.firmware, full, macro.getSendStrings());
        for (int cut = 0; cut <= full.size(); ++cut) {
            Macro::Drask part(DraskModels::moveForms(model.productId, model.firmware), 0);
            part.getSendStrings() = macro.getSendStrings();
            part.parse(guard.place(full.left(cut)), uint(cut));
            const QStringList got = part.toStringList();
            // Only the last command may differ: an origin or pair whose rest was cut off.
            QVERIFY2(got.size() <= all.size(), qPrintable(QString::number(cut)));
            QCOMPARE(got.mid(0, qMax(0, int(got.size()) - 1)), all.mid(0, qMax(0, int(got.size()) - 1)));
        }
    }
}

void TestMacroDrask::randomBlocksStayInside()
{
    // Blocks made mostly of the record kinds, so that every record form is met, cut anywhere.
    static const uchar kinds[] = { 0x00, 0x01, 0x02, 0x03, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0x04, 0xE0, 0x64, 0xFF };
    QRandomGenerator random(20240611);
    GuardedBuffer guard;
    QVERIFY(guard.isValid());
    const struct { ushort productId; const char *firmware; } models[] = {
        { 0xB40A, "1.00" }, { 0xB401, "2.03" }, { 0xB401, "2.01" }, { 0xB406, "1.02" }, { 0xB40D, "" },
    };
    for (int round = 0; round < 3000; ++round) {
        const int size = random.bounded(0, 300);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) {
            const bool kindByte = i % 2 == 1 && random.bounded(4) != 0;
            bytes[i] = char(kindByte ? kinds[random.bounded(int(sizeof kinds))] : random.bounded(256));
        }
        if (size > 3 && random.bounded(2))
            bytes[3] = char(kinds[1 + random.bounded(int(sizeof kinds) - 1)]); // not ended at once
        const auto &model = models[round % 5];
        const uchar *data = guard.place(bytes);
        QVERIFY(Macro::draskMacroLength(data, uint(size)) <= uint(size) + 2);
        Macro::Drask macro(DraskModels::moveForms(model.productId, model.firmware), 0);
        macro.parse(data, uint(size));
        // Every decoded command is a line the macro files can hold: it reads back as itself.
        Macro::DraskFactory factory(DraskModels::moveForms(model.productId, model.firmware));
        for (const Macro::Cmd *cmd : std::as_const(macro.commands)) {
            std::unique_ptr<Macro::Cmd> again(Macro::commandFromLine(cmd->toString(), factory));
            QVERIFY2(again, qPrintable(cmd->toString()));
            QCOMPARE(again->toString(), cmd->toString());
        }
        // What was decoded encodes again.
        uint length = 256;
        QVERIFY(macro.output(&length));
        QVERIFY(length >= 256);
    }
}

void TestMacroDrask::randomTextFilesLoadSaveAndEncode()
{
    static const char *const tokens[] = {
        "Sleep,", "MouseMove,", "Send ", "{", "}", " ", " ", ",", "-", "+", "!", "^", "#", "down",
        "up", "0", "1", "7", "42", "99999999999", "a", "Enter", "LButton", "R", "x", "\t", "é",
        "\xF0\x9F\x98\x80", "Sleep, 20", "Send {a 3}", "MouseMove, 5, 7, 0, R",
    };
    QRandomGenerator random(77);
    for (int round = 0; round < 400; ++round) {
        QByteArray text;
        const int lineCount = random.bounded(0, 12);
        for (int l = 0; l < lineCount; ++l) {
            const int tokenCount = random.bounded(0, 8);
            for (int t = 0; t < tokenCount; ++t)
                text += tokens[random.bounded(int(std::size(tokens)))];
            text += random.bounded(2) ? "\r\n" : "\n";
        }
        // A UTF-8 mark, or raw bytes read in the system code page.
        QByteArray data = random.bounded(2) ? QByteArray("\xEF\xBB\xBF") + text : text;
        if (random.bounded(8) == 0) {
            for (int i = 0; i < 16; ++i)
                data += char(random.bounded(256));
        }
        QVERIFY(folder.write("random.ahk", data));

        Macro::Drask first(DraskModels::moveForms(0xB40A, "1.00"), 0);
        QVERIFY(first.load(folder.filePath("random.ahk")));
        QVERIFY(first.save(folder.filePath("saved.ahk")));
        Macro::Drask second(DraskModels::moveForms(0xB40A, "1.00"), 0);
        QVERIFY(second.load(folder.filePath("saved.ahk")));
        // Every command written reads back as itself.
        QCOMPARE(second.toStringList(), first.toStringList());

        uint length = 256;
        QVERIFY(second.output(&length));
    }
}

QTEST_GUILESS_MAIN(TestMacroDrask)
#include "tst_macrodrask.moc"
