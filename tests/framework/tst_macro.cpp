#include "framework/macro.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {

// Commands that show what they were made from; their bytes are a marker and one field.
class TestSleep : public Macro::CmdSleep
{
public:
    using CmdSleep::CmdSleep;
    const uchar *output(int *length) override
    {
        bytes = QByteArray("S") + char(ms);
        *length = int(bytes.size());
        return reinterpret_cast<const uchar *>(bytes.constData());
    }
    QByteArray bytes;
};

class TestMove : public Macro::CmdMouseMove
{
public:
    using CmdMouseMove::CmdMouseMove;
    const uchar *output(int *length) override
    {
        bytes = QByteArray("M") + char(x);
        *length = int(bytes.size());
        return reinterpret_cast<const uchar *>(bytes.constData());
    }
    QByteArray bytes;
};

class TestSend : public Macro::CmdSend
{
public:
    using CmdSend::CmdSend;
    const uchar *output(int *length) override
    {
        *length = 0;
        return nullptr;
    }
};

class TestFactory : public Macro::CmdFactory
{
public:
    Macro::Cmd *newSleep(int ms) override { return new TestSleep(ms); }
    Macro::Cmd *newMouseMove(int x, int y, bool relative) override
    {
        return makesMoves ? new TestMove(x, y, relative) : nullptr;
    }
    Macro::Cmd *newSend(QString keyName, int mode, int modifiers) override
    {
        return new TestSend(keyName, mode, modifiers);
    }
    Macro::Cmd *newSendText(QString text) override { return new TestSend(text); }
    bool makesMoves = true;
};

class TestMacro : public Macro::Cmds
{
public:
    TestMacro() { factory = testFactory = new TestFactory; }
    ~TestMacro() override { delete factory; }
    const uchar *output(uint *length) override
    {
        buffer = QByteArray("HH");
        return Cmds::output(length);
    }
    void parse(const uchar *, uint) override {}
    TestFactory *testFactory;
};

// A command as a short text naming every field.
QString describe(const Macro::Cmd *cmd)
{
    if (auto s = qobject_cast<const Macro::CmdSleep *>(cmd))
        return QStringLiteral("sleep %1").arg(s->ms);
    if (auto m = qobject_cast<const Macro::CmdMouseMove *>(cmd))
        return QStringLiteral("move %1 %2 %3").arg(m->x).arg(m->y).arg(m->relative ? "rel" : "abs");
    if (auto k = qobject_cast<const Macro::CmdSend *>(cmd)) {
        if (k->isText())
            return QStringLiteral("text |%1|").arg(k->text);
        return QStringLiteral("key |%1| %2 %3").arg(k->keyName).arg(k->mode).arg(k->modifiers);
    }
    return QStringLiteral("?");
}

QStringList describeAll(const Macro::Cmds &macro)
{
    QStringList out;
    for (const Macro::Cmd *cmd : macro.commands)
        out << describe(cmd);
    return out;
}

QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

} // namespace

class TestMacroModel : public QObject
{
    Q_OBJECT
private slots:
    void lineGrammar_data();
    void lineGrammar();
    void commandsTheFactoryDoesNotMakeAreDropped();
    void lineThatGivesNoCommandIsNamed_data();
    void lineThatGivesNoCommandIsNamed();
    void lineForms_data();
    void lineForms();
    void savedFileBytes();
    void emptyMacroSavesAMarkedFile();
    void saveAndLoadGiveTheSameList();
    void nonAsciiFileRoundTrip();
    void lineBreakInsideATextStaysOneLine();
    void readsEveryByteOrderMark_data();
    void readsEveryByteOrderMark();
    void fileWithoutMarkIsReadInTheSystemCodePage();
    void loadAppendsAndKeepsTheListOnFailure();
    void saveFailureWritesNothing();
    void baseOutputAppendsBehindTheHeader();
    void destructorDeletesCommands();
    void builtInZoomMacros();
    void builtInDownloadMacros();
    void downloadMacroFollowsTheAddressSetting();
    void downloadMacroNeverWritesPastTheBlock();
    void recognisersRejectOtherBlocks();
    void recognisersKnowTheBuiltInAddress();

private:
    TempProgramFolder folder;
};

void TestMacroModel::lineGrammar_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command"); // empty: the line yields nothing

    QTest::newRow("sleep") << "Sleep, 50" << "sleep 50";
    QTest::newRow("sleep without blank") << "Sleep,10" << "sleep 10";
    QTest::newRow("sleep trailing blank") << "Sleep, 10 " << "sleep 10";
    QTest::newRow("sleep negative") << "Sleep, -5" << "sleep -5";
    QTest::newRow("sleep plus sign") << "Sleep, +7" << "sleep 7";
    QTest::newRow("sleep leading blank ignored") << " Sleep, 10" << "";
    QTest::newRow("sleep lower case ignored") << "sleep, 10" << "";
    QTest::newRow("sleep with unit ignored") << "Sleep, 10 ms" << "";
    QTest::newRow("sleep without number") << "Sleep," << "";
    QTest::newRow("sleep too large") << "Sleep, 99999999999" << "";
    QTest::newRow("sleep hex ignored") << "Sleep, 0x10" << "";
    QTest::newRow("absolute move") << "MouseMove, 5, 7" << "move 5 7 abs";
    QTest::newRow("relative move") << "MouseMove, 5, 7, 0, R" << "move 5 7 rel";
    QTest::newRow("relative whatever follows") << "MouseMove, 5, 7, anything" << "move 5 7 rel";
    QTest::newRow("negative relative move") << "MouseMove, -3, 12, 0, R" << "move -3 12 rel";
    QTest::newRow("move with one comma") << "MouseMove, 5" << "";
    QTest::newRow("move bad x") << "MouseMove, a, 7" << "";
    QTest::newRow("move bad y") << "MouseMove, 5, b" << "";
    QTest::newRow("move empty y") << "MouseMove, 5,, 0, R" << "";
    QTest::newRow("text send") << "Send Hello, world" << "text |Hello, world|";
    QTest::newRow("empty text send") << "Send " << "text ||";
    QTest::newRow("text keeps blanks") << "Send   two  " << "text |  two  |";
    QTest::newRow("Send without blank") << "Send{a down}" << "";
    QTest::newRow("key down") << "Send {a down}" << "key |a| -1 0";
    QTest::newRow("key up") << "Send {Enter up}" << "key |Enter| -2 0";
    QTest::newRow("alt ctrl del") << "Send !^{Del down}" << "key |Del| -1 5";
    QTest::newRow("all modifiers") << "Send #^+!{x 1}" << "key |x| 1 15";
    QTest::newRow("other prefix characters ignored") << "Send !z{x up}" << "key |x| -2 1";
    QTest::newRow("three presses") << "Send {a 3}" << "key |a| 3 0";
    QTest::newRow("negative count kept") << "Send {a -3}" << "key |a| -3 0";
    QTest::newRow("count zero rejected") << "Send {a 0}" << "";
    QTest::newRow("no word") << "Send {a}" << "";
    QTest::newRow("no closing brace") << "Send {a down" << "";
    QTest::newRow("other word") << "Send {a press}" << "";
    QTest::newRow("modifier without brace") << "Send !hello" << "";
    QTest::newRow("name with blank splits") << "Send {Europe 2 down}" << "key |Europe| 2 0";
    QTest::newRow("blank after the word") << "Send {a down }" << "key |a| -1 0";
    QTest::newRow("empty word") << "Send {a }" << "";
    // Written back, the return would be a blank: "Send {a -5 up}", another command.
    QTest::newRow("return inside a key name") << "Send {a\r-5 up}" << "";
    QTest::newRow("comment") << "; a comment" << "";
    QTest::newRow("blank line") << "" << "";
}

void TestMacroModel::lineGrammar()
{
    QFETCH(QString, line);
    QFETCH(QString, command);
    TestFactory factory;
    std::unique_ptr<Macro::Cmd> cmd(Macro::commandFromLine(line, factory));
    QCOMPARE(cmd ? describe(cmd.get()) : QString(), command);

    // The same through a file, among other lines.
    QVERIFY(folder.write("grammar.ahk", utf16le(QString(QChar(0xFEFF)) + "Sleep, 1\r\n" + line + "\r\nSleep, 2\r\n")));
    TestMacro macro;
    QVERIFY(macro.load(folder.filePath("grammar.ahk")));
    QStringList expected = { "sleep 1" };
    if (!command.isEmpty())
        expected << command;
    expected << "sleep 2";
    QCOMPARE(describeAll(macro), expected);
}

void TestMacroModel::lineThatGivesNoCommandIsNamed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("problem"); // of the line as the second of a text; empty: it reads

    const QString tooLarge = QStringLiteral("Line 2: the number is too large.");
    const QString noNumber = QStringLiteral("Line 2: the number cannot be read.");
    const QString badKey = QStringLiteral("Line 2: the key command cannot be read.");
    const QString noCommand = QStringLiteral("Line 2 is not a macro command.");
    QTest::newRow("sleep") << "Sleep, 50" << "";
    QTest::newRow("sleep at the int's end") << "Sleep, 2147483647" << "";
    QTest::newRow("sleep past the int") << "Sleep, 2147483648" << tooLarge;
    QTest::newRow("sleep of twenty digits") << "Sleep, 99999999999999999999" << tooLarge;
    QTest::newRow("sleep of forty digits, negative") << "Sleep, -9999999999999999999999999999999999999999" << tooLarge;
    QTest::newRow("sleep at the int's negative end") << "Sleep, -2147483648" << "";
    QTest::newRow("sleep with unit") << "Sleep, 10 ms" << noNumber;
    QTest::newRow("sleep without number") << "Sleep," << noNumber;
    QTest::newRow("move on a screen") << "MouseMove, -32768, 32767" << "";
    QTest::newRow("move beyond any screen") << "MouseMove, 5, 40000, 0, R" << tooLarge;
    QTest::newRow("move with one comma") << "MouseMove, 5" << noNumber;
    QTest::newRow("move bad y") << "MouseMove, 5, b" << noNumber;
    QTest::newRow("text send") << "Send Hello, world" << "";
    QTest::newRow("key down") << "Send !^{Del down}" << "";
    QTest::newRow("three presses") << "Send {a 3}" << "";
    QTest::newRow("presses past the int") << "Send {a 3000000000}" << tooLarge;
    QTest::newRow("count zero") << "Send {a 0}" << badKey;
    QTest::newRow("no word") << "Send {a}" << badKey;
    QTest::newRow("no closing brace") << "Send {a down" << badKey;
    QTest::newRow("other word") << "Send {a press}" << badKey;
    QTest::newRow("modifier without brace") << "Send !hello" << badKey;
    QTest::newRow("return inside a key name") << "Send {a\r-5 up}" << badKey;
    QTest::newRow("lower case") << "sleep, 10" << noCommand;
    QTest::newRow("leading blank") << " Sleep, 10" << noCommand;
    QTest::newRow("comment") << "; a comment" << "";
    QTest::newRow("blank line") << "   " << "";
}

// What Save and the bind check say of a line: a line the loader drops is named with the reason,
// and a number too large is the bind check's reason too.
void TestMacroModel::lineThatGivesNoCommandIsNamed()
{
    QFETCH(QString, line);
    QFETCH(QString, problem);
    const QStringList lines{QStringLiteral("Send {a down}"), line, QStringLiteral("Sleep, 10 ms")};
    const QString first = Macro::firstLineProblem(lines);
    QCOMPARE(first, problem.isEmpty() ? QStringLiteral("Line 3: the number cannot be read.") : problem);
    const bool tooLarge = problem.contains(QLatin1String("too large"));
    QCOMPARE(Macro::firstTooLargeNumber(lines), tooLarge ? problem : QString());
    // A line named as unreadable gives no command, one that reads gives one (a move farther
    // than any screen still does: the codecs cut it).
    TestFactory factory;
    std::unique_ptr<Macro::Cmd> cmd(Macro::commandFromLine(line, factory));
    if (!line.startsWith(QLatin1String("MouseMove")) || !tooLarge)
        QCOMPARE(bool(cmd), problem.isEmpty() && !line.trimmed().isEmpty() && !line.startsWith(u';'));
}

void TestMacroModel::commandsTheFactoryDoesNotMakeAreDropped()
{
    QVERIFY(folder.write("moves.ahk", "MouseMove, 1, 2\nSleep, 3\nMouseMove, 4, 5, 0, R\nSend x\n"));
    TestMacro macro;
    macro.testFactory->makesMoves = false;
    QVERIFY(macro.load(folder.filePath("moves.ahk")));
    QCOMPARE(describeAll(macro), QStringList({ "sleep 3", "text |x|" }));
}

void TestMacroModel::lineForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("line");

    QTest::newRow("delay") << "sleep" << "" << 50 << 0 << "Sleep, 50";
    QTest::newRow("absolute move") << "abs" << "" << 640 << 480 << "MouseMove, 640, 480";
    QTest::newRow("relative move") << "rel" << "" << -3 << 12 << "MouseMove, -3, 12, 0, R";
    QTest::newRow("text send") << "text" << "Hello" << 0 << 0 << "Send Hello";
    QTest::newRow("text beginning with a modifier") << "text" << "!hello" << 0 << 0 << "Send !hello";
    QTest::newRow("ctrl c down") << "key" << "c" << -1 << 4 << "Send ^{c down}";
    QTest::newRow("enter twice") << "key" << "Enter" << 2 << 0 << "Send {Enter 2}";
    QTest::newRow("modifier order") << "key" << "x" << -2 << 15 << "Send !+^#{x up}";
    QTest::newRow("other negative mode") << "key" << "a" << -3 << 0 << "Send {a }";
}

void TestMacroModel::lineForms()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, line);
    std::unique_ptr<Macro::Cmd> cmd;
    if (kind == "sleep")
        cmd.reset(new TestSleep(a));
    else if (kind == "abs" || kind == "rel")
        cmd.reset(new TestMove(a, b, kind == "rel"));
    else if (kind == "text")
        cmd.reset(new TestSend(text));
    else
        cmd.reset(new TestSend(text, a, b));
    QCOMPARE(cmd->toString(), line);
}

void TestMacroModel::savedFileBytes()
{
    TestMacro macro;
    macro.append(new TestSleep(50));
    macro.append(new TestSend(QStringLiteral("a"), 1, 0));
    QVERIFY(macro.save(folder.filePath("bytes.ahk")));
    const QByteArray bytes = folder.read("bytes.ahk");
    QByteArray expected("\xFF\xFE", 2);
    expected += utf16le(QStringLiteral("Sleep, 50\r\nSend {a 1}\r\n"));
    QCOMPARE(bytes, expected);
    QVERIFY(bytes.endsWith(QByteArray("\x0D\x00\x0A\x00", 4)));

    // Replaced, not appended to.
    TestMacro shorter;
    shorter.append(new TestSleep(1));
    QVERIFY(shorter.save(folder.filePath("bytes.ahk")));
    QCOMPARE(folder.read("bytes.ahk"), QByteArray("\xFF\xFE", 2) + utf16le("Sleep, 1\r\n"));
}

void TestMacroModel::emptyMacroSavesAMarkedFile()
{
    TestMacro macro;
    QVERIFY(macro.save(folder.filePath("empty.ahk")));
    QCOMPARE(folder.read("empty.ahk"), QByteArray("\xFF\xFE", 2));
    TestMacro loaded;
    QVERIFY(loaded.load(folder.filePath("empty.ahk")));
    QVERIFY(loaded.commands.isEmpty());
}

void TestMacroModel::saveAndLoadGiveTheSameList()
{
    TestMacro macro;
    macro.append(new TestSleep(7000000));
    macro.append(new TestMove(-100, 50, false));
    macro.append(new TestMove(3, -4, true));
    macro.append(new TestSend(QStringLiteral("Hello, world")));
    macro.append(new TestSend(QStringLiteral("")));
    macro.append(new TestSend(QStringLiteral("Del"), -1, 5));
    macro.append(new TestSend(QStringLiteral("\\"), 3, 8));
    macro.append(new TestSend(QStringLiteral("`"), -2, 2));
    QVERIFY(macro.save(folder.filePath("round.ahk")));
    TestMacro loaded;
    QVERIFY(loaded.load(folder.filePath("round.ahk")));
    QCOMPARE(describeAll(loaded), describeAll(macro));
    QCOMPARE(loaded.toStringList(), macro.toStringList());
}

void TestMacroModel::nonAsciiFileRoundTrip()
{
    const QString text = QStringLiteral(u"Grüße, 東京 \U0001F600");
    TestMacro macro;
    macro.append(new TestSend(text));
    QVERIFY(macro.save(folder.filePath("unicode.ahk")));
    const QByteArray bytes = folder.read("unicode.ahk");
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    // The emoji as a surrogate pair, little-endian.
    QVERIFY(bytes.contains(QByteArray("\x3D\xD8\x00\xDE", 4)));
    QVERIFY(bytes.contains(QByteArray("\xFC\x00", 2))); // ü
    TestMacro loaded;
    QVERIFY(loaded.load(folder.filePath("unicode.ahk")));
    QCOMPARE(describeAll(loaded), QStringList({ "text |" + text + "|" }));
}

void TestMacroModel::lineBreakInsideATextStaysOneLine()
{
    TestMacro macro;
    macro.append(new TestSend(QStringLiteral("first\r\nSend {Del 100}")));
    macro.append(new TestSleep(5));
    QVERIFY(macro.save(folder.filePath("break.ahk")));
    TestMacro loaded;
    QVERIFY(loaded.load(folder.filePath("break.ahk")));
    QCOMPARE(describeAll(loaded), QStringList({ "text |first  Send {Del 100}|", "sleep 5" }));
}

void TestMacroModel::readsEveryByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("data");
    const QString text = QStringLiteral(u"Send Ä€\r\nSleep, 10\r\n");
    auto encoded = [&](QStringConverter::Encoding e) {
        QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    QTest::newRow("UTF-8") << encoded(QStringConverter::Utf8);
    QTest::newRow("UTF-16LE") << encoded(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16BE") << encoded(QStringConverter::Utf16BE);
    QTest::newRow("UTF-32LE") << encoded(QStringConverter::Utf32LE);
    QTest::newRow("UTF-32BE") << encoded(QStringConverter::Utf32BE);
}

void TestMacroModel::readsEveryByteOrderMark()
{
    QFETCH(QByteArray, data);
    QVERIFY(folder.write("bom.ahk", data));
    TestMacro macro;
    QVERIFY(macro.load(folder.filePath("bom.ahk")));
    QCOMPARE(describeAll(macro), QStringList({ QStringLiteral(u"text |Ä€|"), "sleep 10" }));
}

void TestMacroModel::fileWithoutMarkIsReadInTheSystemCodePage()
{
    const QString text = QStringLiteral(u"Send café\nSleep, 10\r\nSend last");
    QStringEncoder system(QStringConverter::System);
    const QByteArray data = system.encode(text);
    QVERIFY(!data.startsWith("\xEF\xBB\xBF"));
    QVERIFY(folder.write("plain.ahk", data));
    TestMacro macro;
    QVERIFY(macro.load(folder.filePath("plain.ahk")));
    QCOMPARE(describeAll(macro), QStringList({ QStringLiteral(u"text |café|"), "sleep 10", "text |last|" }));

    // A lone CR is no line end.
    QVERIFY(folder.write("cr.ahk", "Sleep, 1\rSleep, 2\n"));
    TestMacro cr;
    QVERIFY(cr.load(folder.filePath("cr.ahk")));
    QVERIFY(cr.commands.isEmpty());
}

void TestMacroModel::loadAppendsAndKeepsTheListOnFailure()
{
    QVERIFY(folder.write("one.ahk", "Sleep, 1\n"));
    TestMacro macro;
    QVERIFY(macro.load(folder.filePath("one.ahk")));
    QVERIFY(macro.load(folder.filePath("one.ahk")));
    QCOMPARE(describeAll(macro), QStringList({ "sleep 1", "sleep 1" }));
    QVERIFY(!macro.load(folder.filePath("missing.ahk")));
    QVERIFY(!macro.load(folder.path()));
    QCOMPARE(macro.commands.size(), 2);

    QVERIFY(folder.write("comments.ahk", "; comment\n\n   \n#NoEnv\n"));
    TestMacro comments;
    QVERIFY(comments.load(folder.filePath("comments.ahk")));
    QVERIFY(comments.commands.isEmpty());
}

void TestMacroModel::saveFailureWritesNothing()
{
    TestMacro macro;
    macro.append(new TestSleep(1));
    QVERIFY(!macro.save(folder.filePath("no/such/folder/x.ahk")));
    QVERIFY(!QFile::exists(folder.filePath("no/such/folder/x.ahk")));
    QVERIFY(!macro.save(folder.path()));
}

void TestMacroModel::baseOutputAppendsBehindTheHeader()
{
    TestMacro macro;
    macro.append(new TestSleep(7));
    macro.append(new TestSend(QStringLiteral("x"), 1, 0)); // no bytes
    macro.append(new TestMove(9, 0, true));
    uint length = 0;
    const uchar *data = macro.output(&length);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(data), int(length)), QByteArray("HHS\x07M\x09"));
}

void TestMacroModel::destructorDeletesCommands()
{
    QPointer<Macro::Cmd> first, last;
    {
        TestMacro macro;
        macro.append(first = new TestSleep(1));
        macro.append(nullptr);
        macro.append(last = new TestSleep(2));
        QCOMPARE(macro.commands.size(), 2);
    }
    QVERIFY(first.isNull());
    QVERIFY(last.isNull());
}

void TestMacroModel::builtInZoomMacros()
{
    uchar block[256] = {};
    Macro::zoomInMacro(block);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 14), hexBytes("00 00 01 E0 01 F7 81 F7 81 E0 00 00 00 00"));
    QVERIFY(Macro::isZoomInMacro(block));
    QVERIFY(!Macro::isZoomOutMacro(block));
    QVERIFY(!Macro::isDownloadMacro(block));

    uchar out[256] = {};
    Macro::zoomOutMacro(out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 12), hexBytes("00 00 01 E0 01 F8 81 F8 81 E0 00 00"));
    QVERIFY(Macro::isZoomOutMacro(out));
    QVERIFY(!Macro::isZoomInMacro(out));
}

void TestMacroModel::builtInDownloadMacros()
{
    QCOMPARE(Macro::downloadAddress(), QStringLiteral("www.brellic.com"));
    // w w w . b r e l l i c . c o m
    const QByteArray address = hexBytes("011A811A 011A811A 011A811A 01378137 01058105 01158115 01088108"
                                        "010F810F 010F810F 010C810C 01068106 01378137 01068106 01128112"
                                        "01108110");
    uchar block[256] = {};
    Macro::downloadMacro(block);
    const QByteArray expected = hexBytes("00 01 0A E3 01 15 8A 15 81 E3") + address + hexBytes("01 28 81 28 00 00");
    QCOMPARE(expected.size(), 76);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 76), expected);
    QCOMPARE(block[76], uchar(0));
    QVERIFY(Macro::isDownloadMacro(block));
    QVERIFY(!Macro::isLegacyDownloadMacro(block));

    uchar legacy[256] = {};
    Macro::legacyDownloadMacro(legacy);
    const QByteArray scheme = hexBytes("010B810B 01178117 01178117 01138113 01E1 0133 8133 81E1 01388138 01388138");
    const QByteArray legacyExpected = hexBytes("00 01 0A E3 01 15 8A 15 81 E3") + scheme + address
            + hexBytes("01 28 81 28 00 00");
    QCOMPARE(legacyExpected.size(), 108);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(legacy), 108), legacyExpected);
    QVERIFY(Macro::isLegacyDownloadMacro(legacy));
    QVERIFY(!Macro::isDownloadMacro(legacy));
}

void TestMacroModel::downloadMacroFollowsTheAddressSetting()
{
    Macro::setDownloadAddress(QStringLiteral("Ab/1"));
    QCOMPARE(Macro::downloadMacroBytes().size(), 16 + 4 * 4);
    QCOMPARE(Macro::legacyDownloadMacroBytes().size(), 48 + 4 * 4);
    // An upper-case letter types as its key.
    QVERIFY(Macro::downloadMacroBytes().contains(hexBytes("0104 8104 0105 8105 0138 8138 011E 811E")));

    // A character without a key code is left out rather than ending the macro.
    Macro::setDownloadAddress(QStringLiteral(u"a~éb"));
    QCOMPARE(Macro::downloadMacroBytes().mid(10, 8), hexBytes("0104 8104 0105 8105"));
    QCOMPARE(Macro::downloadMacroBytes().size(), 16 + 4 * 2);

    Macro::setDownloadAddress(Macro::defaultDownloadAddress());
    QCOMPARE(Macro::downloadMacroBytes().size(), 76);
}

void TestMacroModel::downloadMacroNeverWritesPastTheBlock()
{
    Macro::setDownloadAddress(QString(200, u'a'));
    uchar block[Macro::BuiltInBlockSize + 16];
    memset(block, 0xEE, sizeof block);
    Macro::downloadMacro(block);
    QCOMPARE(block[Macro::BuiltInBlockSize], uchar(0xEE));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block) + Macro::BuiltInBlockSize - 6, 6), hexBytes("01 28 81 28 00 00"));
    QVERIFY(Macro::isDownloadMacro(block));

    memset(block, 0xEE, sizeof block);
    Macro::legacyDownloadMacro(block);
    QCOMPARE(block[Macro::BuiltInBlockSize], uchar(0xEE));
    QVERIFY(Macro::isLegacyDownloadMacro(block));

    // A bigger block takes more of the address.
    QCOMPARE(Macro::downloadMacroBytes(256).size(), 256);
    Macro::setDownloadAddress(Macro::defaultDownloadAddress());
}

void TestMacroModel::recognisersRejectOtherBlocks()
{
    uchar block[256] = {};
    QVERIFY(!Macro::isZoomInMacro(block));
    QVERIFY(!Macro::isDownloadMacro(block));
    Macro::downloadMacro(block);
    block[40] ^= 0x01;
    QVERIFY(!Macro::isDownloadMacro(block));
    uchar zoom[256] = {};
    Macro::zoomInMacro(zoom);
    zoom[1] = 0x01; // another repeat count is a user macro
    QVERIFY(!Macro::isZoomInMacro(zoom));
}

void TestMacroModel::recognisersKnowTheBuiltInAddress()
{
    // Written to the mouse before the address setting changed.
    uchar builtIn[256] = {};
    uchar legacy[256] = {};
    Macro::setDownloadAddress(Macro::defaultDownloadAddress());
    Macro::downloadMacro(builtIn);
    Macro::legacyDownloadMacro(legacy);
    Macro::setDownloadAddress(QStringLiteral("shop.example"));
    QVERIFY(Macro::isDownloadMacro(builtIn));
    QVERIFY(Macro::isLegacyDownloadMacro(legacy));
    QVERIFY(!Macro::isDownloadMacro(legacy));
    // And the blocks of the new address as well.
    uchar current[256] = {};
    Macro::downloadMacro(current);
    QVERIFY(Macro::isDownloadMacro(current));
    Macro::setDownloadAddress(Macro::defaultDownloadAddress());
    QVERIFY(!Macro::isDownloadMacro(current));
}

QTEST_GUILESS_MAIN(TestMacroModel)
#include "tst_macro.moc"
