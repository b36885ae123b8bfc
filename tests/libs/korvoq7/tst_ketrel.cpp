#include "libs/korvoq7/ketrel.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"
#include "platform/hid/hidreportdescriptor.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QStringConverter>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

constexpr int Record = 2; // offset of profile 0's record in the settings block

QByteArray macroFileBytes(const QString &lines)
{
    QString text(QChar(0xFEFF));
    for (const QString &l : lines.split(QLatin1Char(';')))
        text += l.trimmed() + QLatin1Char('\n');
    auto enc = QStringEncoder(QStringConverter::Utf16LE);
    return enc(text);
}

QString readMacroFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xff\xfe"))
        return QStringLiteral("<no byte-order mark>");
    auto dec = QStringDecoder(QStringConverter::Utf16LE);
    QString text = dec(bytes.mid(2));
    if (!text.endsWith(QLatin1Char('\n')))
        return QStringLiteral("<no final line feed>");
    text.chop(1);
    return text.split(QLatin1Char('\n')).join(QStringLiteral("; "));
}

// Events the callback saw, with the thread it ran on.
struct EventLog
{
    QMutex mutex;
    QList<QList<unsigned char>> events;
    QList<Qt::HANDLE> threads;

    static void callback(QList<unsigned char> event, void *context)
    {
        auto *log = static_cast<EventLog *>(context);
        QMutexLocker l(&log->mutex);
        log->events.append(event);
        log->threads.append(QThread::currentThreadId());
    }
    QList<QList<unsigned char>> taken()
    {
        QMutexLocker l(&mutex);
        // A copy of its own: a shared one would let the callback's next append reuse the
        // buffer that this thread's copy is still letting go of.
        return QList<QList<unsigned char>>(events.cbegin(), events.cend());
    }
};

QList<unsigned char> ev(std::initializer_list<int> bytes)
{
    QList<unsigned char> e;
    for (int b : bytes)
        e.append(uchar(b));
    return e;
}

} // namespace

class TestKetrel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportLengthsOfDescriptors_data();
    void reportLengthsOfDescriptors();
    void discoveryFindsTheFourInterfaces_data();
    void discoveryFindsTheFourInterfaces();
    void withoutMouseGettersAnswerFromZeroBlocks();
    void blocksMirrorTheMouse();
    void assignmentCopiesTheBlocksOnly();
    void resetDevice_data();
    void resetDevice();
    // After a change that broke off, the held copies are what the mouse holds, block by block.
    void heldCopiesAreWhatTheMouseTook_data();
    void heldCopiesAreWhatTheMouseTook();
    void compareAHKs_data();
    void compareAHKs();
    void dpiCoding_data();
    void dpiCoding();
    void dpiStage_data();
    void dpiStage();
    void lightingCoding_data();
    void lightingCoding();
    void powerBitsAndSpeed();
    void currentProfileSendsKeysThenSettings();
    void failedSendKeepsTheChange();
    void keyTakenByTheFirstSendIsTaken();
    void defaultKeysDecode();
    void keyRecordsRoundTrip_data();
    void keyRecordsRoundTrip();
    void macroEncoding_data();
    void macroEncoding();
    void macroDecoding_data();
    void macroDecoding();
    void macroOverflowIsCountedAndCut();
    void macroAssignmentOfMissingFileBindsNothing();
    void sharedSlotSurvivesReassigningOneKey();
    void slotsWithoutFilesAreRebuiltOnceAtStart();
    void blocksUnreadAtStartReadAgainWithTheirMacros();
    void vendorEvents_data();
    void vendorEvents();
    void outOfRangeProfileTouchesNoRecord();
    void ownerReplacedWhileEventsArrive();
    void ledTwinkle_data();
    void ledTwinkle();
    void simulatedMouseRecordsProtocolFaults_data();
    void simulatedMouseRecordsProtocolFaults();

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> scope;
    std::unique_ptr<SimKorvoQ7> mouse;

    void plug(const SimKorvoQ7::Options &options = {})
    {
        mouse = std::make_unique<SimKorvoQ7>(SimKorvoQ7::ProductId, options);
        scope->bus().plug(mouse.get());
    }
    // A mouse whose key 1 of profile 1 plays slot 1: a key pressed for 1500 ms.
    void plugWithMacroKey()
    {
        plug();
        QByteArray macros = mouse->block(6);
        macros.replace(1 + 2, 4, QByteArray::fromHex("00040f03"));
        mouse->setBlock(6, macros);
        QByteArray keys = mouse->block(8);
        keys[1] = char(0x91);
        keys[2] = char(0x11);
        mouse->setBlock(8, keys);
    }
    QByteArray settingsRecord(int profile) const { return mouse->block(4).mid(Record + 50 * profile, 50); }
    QString writeMacro(const QString &name, const QString &lines)
    {
        const QString rel = QStringLiteral("Macro/") + name;
        folder->write(rel, macroFileBytes(lines));
        return folder->filePath(rel);
    }
};

void TestKetrel::init()
{
    folder = std::make_unique<TempProgramFolder>();
    scope = std::make_unique<SimBusScope>();
    Ketrel::setDataFolder(folder->path());
}

void TestKetrel::cleanup()
{
    if (mouse) {
        // Whatever the test did, the library spoke the protocol.
        QCOMPARE(mouse->protocolErrors(), QStringList());
        scope->bus().unplug(mouse.get());
        mouse.reset();
    }
    scope.reset();
    Ketrel::setDataFolder(QString());
    folder.reset();
}

void TestKetrel::reportLengthsOfDescriptors_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("feature");
    const auto hex = [](const char *t) { return QByteArray::fromHex(QByteArray(t).replace(' ', "")); };
    QTest::newRow("one feature report") << hex("0600ff 0901 a101 8504 7508 95fb 0901 b102 c0") << 0 << 0 << 252;
    QTest::newRow("two-byte count") << hex("0600ff 0901 a101 8506 7508 960004 0901 b102 c0") << 0 << 0 << 1025;
    QTest::newRow("no report id still counts one byte") << hex("0600ff 0901 a101 7508 9507 0901 8102 c0") << 8 << 0 << 0;
    QTest::newRow("longest of two ids")
        << hex("0600ff 0901 a101 8501 7508 9504 0901 8102 8502 9508 0901 8102 c0") << 9 << 0 << 0;
    QTest::newRow("pop restores the size") << hex("0600ff 0901 a101 7508 a4 7501 9508 9102 b4 9504 9102 c0") << 0 << 6 << 0;
    QTest::newRow("long item skipped") << hex("fe 02 10 aaaa 7508 9503 b102") << 0 << 0 << 4;
    QTest::newRow("cut item ends the walk") << hex("0600ff 0901 a101 7508 95") << 0 << 0 << 0;
}

void TestKetrel::reportLengthsOfDescriptors()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, feature);
    const HidReportLengths l = hidReportLengths(descriptor);
    QCOMPARE(l.input, input);
    QCOMPARE(l.output, output);
    QCOMPARE(l.feature, feature);
}

void TestKetrel::discoveryFindsTheFourInterfaces_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<bool>("eventInterface");
    QTest::addColumn<bool>("settingsHasInput");
    QTest::addColumn<QString>("version");
    QTest::newRow("release 258") << 258 << true << false << "01.02";
    QTest::newRow("release 261") << 261 << true << false << "01.05";
    QTest::newRow("release 4660") << 4660 << true << false << "12.34";
    QTest::newRow("no event interface") << 258 << false << false << "";
    QTest::newRow("settings interface with an input report") << 258 << true << true << "";
}

void TestKetrel::discoveryFindsTheFourInterfaces()
{
    QFETCH(int, release);
    QFETCH(bool, eventInterface);
    QFETCH(bool, settingsHasInput);
    QFETCH(QString, version);
    SimKorvoQ7::Options o;
    o.releaseNumber = quint16(release);
    o.eventInterface = eventInterface;
    o.settingsAlsoHasInput = settingsHasInput;
    plug(o);
    QVERIFY(Ketrel::checkDevice());
    Ketrel k;
    QCOMPARE(Ketrel::fwVersion, version);
    QCOMPARE(Ketrel::thisOBJ, &k);
    // The settings block is read only from the interface that carries nothing but it.
    QCOMPARE(k.getCurrentProfile(), uchar(0));
    QCOMPARE(k.hidGetReportRate(0), uchar(settingsHasInput ? 255 : 2));
}

void TestKetrel::withoutMouseGettersAnswerFromZeroBlocks()
{
    QVERIFY(!Ketrel::checkDevice());
    Ketrel k;
    QCOMPARE(Ketrel::fwVersion, QString());
    QCOMPARE(k.getCurrentProfile(), uchar(255));
    QCOMPARE(k.hidGetDPIStage(0), uchar(255));
    QCOMPARE(k.hidGetDirection(), uchar(0));
    uint dpi = 0;
    bool flag = true;
    k.hidGetDPISetting(0, 0, dpi, flag);
    QCOMPARE(dpi, 250u);
    QVERIFY(!flag);
    QVERIFY(k.hidGetLEDPower(0));
    QVERIFY(!k.hidSetReportRate(0, 1));
    QCOMPARE(k.hidGetReportRate(0), uchar(1)); // the copy keeps the change
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(!k.getKeyAssignment(0, 0, type, values));
    QCOMPARE(type, uchar(255));
}

void TestKetrel::blocksMirrorTheMouse()
{
    plug();
    QByteArray settings = mouse->block(4);
    settings[Record + 50 * 3 + 18] = char(0x55); // something the library cannot know
    settings[1] = char(0x84);
    mouse->setBlock(4, settings);
    Ketrel k;
    QVERIFY(k.hidSetReportRate(3, 4));
    settings[Record + 50 * 3] = char((quint8(settings.at(Record + 150)) & 0xF0) | 5);
    QCOMPARE(mouse->block(4), settings); // the whole block went back, changed in one byte
    QCOMPARE(mouse->setCount(4), 1);

    uchar keys[40];
    k.hidGetKeymatrix(2, keys);
    keys[4] = 0x62;
    QVERIFY(k.hidSetKeymatrix(2, keys));
    QCOMPARE(mouse->setCount(8), 2); // sent twice
    QCOMPARE(mouse->block(8).mid(1 + 80, 40), QByteArray(reinterpret_cast<const char *>(keys), 40));

    QCOMPARE(int(sizeof(Ketrel)), 1488);
}

void TestKetrel::assignmentCopiesTheBlocksOnly()
{
    plug();
    QByteArray settings = mouse->block(4);
    settings[Record + 50 * 4 + 18] = char(0x55);
    mouse->setBlock(4, settings);
    QByteArray macros = mouse->block(6);
    macros[1024] = char(0x7E); // the last byte of the last slot
    mouse->setBlock(6, macros);
    Ketrel first;
    auto second = std::make_unique<Ketrel>();
    second->restoreBlockCopies(QByteArray(1488, '\x11'));
    const int sends = mouse->setCount(4) + mouse->setCount(8) + mouse->setCount(6);
    *second = first;
    QCOMPARE(second->blockCopies().toHex(), first.blockCopies().toHex());
    QCOMPARE(second->blockCopies(), mouse->block(4) + mouse->block(8) + mouse->block(6));
    // Nothing goes to the mouse, and the library's own state stays with the newest object.
    QCOMPARE(mouse->setCount(4) + mouse->setCount(8) + mouse->setCount(6), sends);
    QCOMPARE(Ketrel::thisOBJ, second.get());
    QVERIFY(second->blocksLoaded());
    second.reset();
}

void TestKetrel::heldCopiesAreWhatTheMouseTook_data()
{
    // A stage (settings block), then keys (the key block, sent twice), then the stage again.
    QTest::addColumn<int>("goneAfter");
    QTest::newRow("gone before any send") << 0;
    QTest::newRow("after the stage") << 1;
    QTest::newRow("after the first key block send") << 2;
    QTest::newRow("after both key block sends") << 3;
    QTest::newRow("nothing lost") << 99;
}

void TestKetrel::heldCopiesAreWhatTheMouseTook()
{
    QFETCH(int, goneAfter);
    plug();
    Ketrel k;
    const QByteArray before = k.blockCopies();
    mouse->unplugAfterReports(goneAfter);
    k.hidSetDPIStage(0, 2);
    uchar keys[40];
    k.hidGetKeymatrix(0, keys);
    keys[0] = uchar(keys[0] ^ 0x01);
    k.hidSetKeymatrix(0, keys);
    k.hidSetDPIStage(0, 0);
    const QByteArray held = mouse->block(4) + mouse->block(8) + mouse->block(6);
    QCOMPARE(k.heldBlockCopies().toHex(), held.toHex());
    // The copy itself keeps what was set, taken or not; nothing was taken when gone first.
    if (goneAfter == 0)
        QCOMPARE(held.toHex(), before.toHex());
    if (goneAfter < 3)
        QVERIFY(k.blockCopies() != held);
}

void TestKetrel::resetDevice_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the mouse takes the factory blocks") << false;
    QTest::newRow("the mouse refuses them") << true;
}

void TestKetrel::resetDevice()
{
    QFETCH(bool, refused);
    plug();
    QByteArray settings = mouse->block(4);
    for (int i = 2; i < settings.size(); ++i) // byte 1's low bits are the mouse's own
        settings[i] = char(0x33);
    mouse->setBlock(4, settings);
    QByteArray macros = mouse->block(6);
    macros.fill(char(0x44));
    macros[0] = 6;
    mouse->setBlock(6, macros);
    Ketrel k;
    const QString file = writeMacro(QStringLiteral("m.ahk"), QStringLiteral("Send {a down}; Sleep, 50; Send {a up}"));
    QCOMPARE(k.setKeyAssignment(0, 5, 9, file, 1).value(0), QVariant(true));
    const QByteArray before = mouse->block(4) + mouse->block(8) + mouse->block(6);
    mouse->setRefuseWrites(refused);
    k.resetDevice();
    mouse->setRefuseWrites(false);

    // The copies are what the mouse holds afterwards, taken or not.
    const QByteArray held = mouse->block(4) + mouse->block(8) + mouse->block(6);
    QCOMPARE(k.blockCopies().toHex(), held.toHex());
    if (refused) {
        QCOMPARE(held.toHex(), before.toHex());
    } else {
        // Every profile's record as the factory has it; profiles 3 and 5 with their colours.
        const QByteArray common = QByteArray::fromHex("0362 040609 0d101481 82 0000000000000000");
        const QByteArray ledTail = QByteArray::fromHex("01050204030607 00 20");
        const QByteArray lighting = QByteArray::fromHex("1242 72a262");
        const QByteArray third = QByteArray::fromHex("ff00000000ff00ff00ff00ffffff0000ffffffffff");
        const QByteArray fifth = QByteArray::fromHex("ff0000ffff0000ff00ff00ff00ffff0000ffffffff");
        for (int p = 0; p < 5; ++p) {
            const QByteArray colours = p == 2 ? third : p == 4 ? fifth : QByteArray(21, '\0');
            const QByteArray record = common + lighting.mid(p, 1) + QByteArray(1, '\0') + colours + ledTail;
            QCOMPARE(settingsRecord(p).toHex(), record.toHex());
        }
        QCOMPARE(int(mouse->block(4).at(0)), 4);
        const QByteArray keys = QByteArray::fromHex("11f00000 12f10000 13f20000 14f30000 15f40000 46200000 47400000 "
                                                    "48000000 59010000 5a010000");
        QCOMPARE(mouse->block(8).mid(1, 200).toHex(), keys.repeated(5).toHex());
        QCOMPARE(mouse->block(8).mid(201).toHex(), QByteArray("01000000") + QByteArray("XRVT20").toHex());
        QCOMPARE(mouse->block(6), QByteArray(1, '\x06') + QByteArray(1024, '\0'));
        QCOMPARE(k.getCurrentProfile(), uchar(0));
    }
    // The bindings are gone, from the settings file too: a slot is free for any file again.
    const QSettings config(folder->filePath(QStringLiteral("Profile/Korvo Q7 RGB/fwConfig.bin")), QSettings::IniFormat);
    QVERIFY(!config.contains(QStringLiteral("globle/usedMacro")));
    uchar type = 0;
    QList<QVariant> values;
    const bool named = k.getKeyAssignment(0, 5, type, values);
    // Refused, the key still names the slot, whose file the program no longer knows.
    QVERIFY(refused ? !named : named && type != 9);
}

void TestKetrel::compareAHKs_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("equal");
    const QString press = QStringLiteral("Send {a down}; Sleep, 50; Send {a up}");
    QStringList presses;
    for (int i = 0; i < 64; ++i)
        presses << QStringLiteral("Send {a down}; Send {a up}");
    const QString longer = presses.join(QStringLiteral("; "));
    QTest::newRow("same lines") << press << press << true << true;
    QTest::newRow("sleeps that add up to the same") << press << "Send {a down}; Sleep, 20; Sleep, 30; Send {a up}"
                                                    << true << true;
    QTest::newRow("another delay") << press << "Send {a down}; Sleep, 60; Send {a up}" << true << false;
    QTest::newRow("the same first slot's worth, one press more")
        << longer << longer + QStringLiteral("; Send {b down}; Send {b up}") << true << false;
    QTest::newRow("second file missing") << press << QString() << false << true;
    QTest::newRow("first file missing") << QString() << press << false << true;
}

void TestKetrel::compareAHKs()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, answer);
    QFETCH(bool, equal);
    Ketrel k;
    const QString a = first.isEmpty() ? folder->filePath(QStringLiteral("Macro/none.ahk")) : writeMacro(QStringLiteral("a.ahk"), first);
    const QString b = second.isEmpty() ? folder->filePath(QStringLiteral("Macro/none.ahk")) : writeMacro(QStringLiteral("b.ahk"), second);
    bool same = true; // left as it is when a file cannot be read
    QCOMPARE(k.compareAHKs(a, b, same), answer);
    QCOMPARE(same, equal);
}

void TestKetrel::dpiCoding_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("readBack");
    QTest::newRow("499 lowest") << 499u << false << 1 << 500u;
    QTest::newRow("624 rounds down") << 624u << false << 1 << 500u;
    QTest::newRow("625 ties up") << 625u << false << 2 << 750u;
    QTest::newRow("3500") << 3500u << false << 13 << 3500u;
    QTest::newRow("3749") << 3749u << false << 13 << 3500u;
    QTest::newRow("3750") << 3750u << false << 14 << 4000u;
    QTest::newRow("4100") << 4100u << false << 14 << 4000u;
    QTest::newRow("7500 highest") << 7500u << false << 20 << 7000u;
    QTest::newRow("flag kept") << 1250u << true << (4 | 0x80) << 1250u;
}

void TestKetrel::dpiCoding()
{
    QFETCH(uint, dpi);
    QFETCH(bool, flag);
    QFETCH(int, code);
    QFETCH(uint, readBack);
    plug();
    Ketrel k;
    QVERIFY(k.hidSetDPISetting(1, 9, dpi, flag)); // stage 9 is stage 1
    QCOMPARE(int(quint8(settingsRecord(1).at(2 + 1))), code);
    uint got = 0;
    bool gotFlag = !flag;
    k.hidGetDPISetting(1, 1, got, gotFlag);
    QCOMPARE(got, readBack);
    QCOMPARE(gotFlag, flag);
}

void TestKetrel::dpiStage_data()
{
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("stored");
    QTest::newRow("beyond the stages in use") << 6 << 7 << 6;
    QTest::newRow("first") << 6 << 0 << 1;
    QTest::newRow("none in use") << 0 << 3 << 1;
}

void TestKetrel::dpiStage()
{
    QFETCH(int, inUse);
    QFETCH(int, stage);
    QFETCH(int, stored);
    plug();
    QByteArray settings = mouse->block(4);
    settings[Record + 1] = char(inUse << 4 | 2);
    mouse->setBlock(4, settings);
    Ketrel k;
    QVERIFY(k.hidSetDPIStage(5, uchar(stage))); // profile 5 is profile 0
    QCOMPARE(int(quint8(settingsRecord(0).at(1))), inUse << 4 | stored);
    QCOMPARE(int(k.hidGetDPIStage(0)), stored - 1);
}

void TestKetrel::lightingCoding_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("light");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("byte18");
    QTest::addColumn<int>("byte19");
    QTest::addColumn<int>("effectBack");
    QTest::addColumn<int>("speedBack");
    QTest::addColumn<int>("lightBack");
    QTest::addColumn<bool>("optionBack");
    QTest::newRow("effect capped at 9") << 12 << 1 << 5 << true << 0xA2 << 0x00 << 9 << 1 << 0 << false;
    QTest::newRow("effect 1 light") << 1 << 2 << 4 << true << 0x25 << 0x00 << 1 << 0 << 4 << false;
    QTest::newRow("effect 7 flag clear") << 7 << 0 << 0 << false << 0x81 << 0x80 << 7 << 0 << 0 << false;
    QTest::newRow("effect 7 flag set") << 7 << 1 << 0 << true << 0x82 << 0x07 << 7 << 1 << 0 << true;
    QTest::newRow("effect 0 flag") << 0 << 5 << 0 << true << 0x13 << 0x80 << 0 << 2 << 0 << true;
    QTest::newRow("effect 2 flag") << 2 << 0 << 0 << true << 0x31 << 0x07 << 2 << 0 << 0 << true;
    QTest::newRow("effect 5 no speed") << 5 << 2 << 3 << true << 0x60 << 0x00 << 5 << 0 << 0 << false;
}

void TestKetrel::lightingCoding()
{
    QFETCH(int, effect);
    QFETCH(int, speed);
    QFETCH(int, light);
    QFETCH(bool, option);
    QFETCH(int, byte18);
    QFETCH(int, byte19);
    plug();
    Ketrel k;
    QVERIFY(k.hidSetLED(4, uchar(effect), uchar(speed), uchar(light), option));
    QCOMPARE(int(quint8(settingsRecord(4).at(18))), byte18);
    QCOMPARE(int(quint8(settingsRecord(4).at(19))), byte19);
    uchar e = 0, s = 0, l = 0;
    bool o = false;
    k.hidGetLED(4, e, s, l, o);
    QTEST(int(e), "effectBack");
    QTEST(int(s), "speedBack");
    QTEST(int(l), "lightBack");
    QTEST(o, "optionBack");
}

void TestKetrel::powerBitsAndSpeed()
{
    plug();
    QByteArray settings = mouse->block(4);
    settings[Record + 49] = char(0xFF);
    settings[Record + 50 + 49] = char(0xFF);
    mouse->setBlock(4, settings);
    Ketrel k;
    QVERIFY(k.hidSetLEDPower(0, false));
    QCOMPARE(int(quint8(settingsRecord(0).at(49))), 0x73);
    QVERIFY(!k.hidGetLEDPower(0));
    QVERIFY(k.hidSetDPIsLEDPower(1, false));
    QCOMPARE(int(quint8(settingsRecord(1).at(49))), 0x73);
    QVERIFY(k.hidSetDPIsLED(2, 7));
    QCOMPARE(int(k.hidGetDPIsLED(2)), 3);
}

void TestKetrel::currentProfileSendsKeysThenSettings()
{
    plug();
    Ketrel k;
    mouse->clearReceived();
    k.setCurrentProfile(7);
    QCOMPARE(int(quint8(mouse->block(8).at(201))), 3);
    QCOMPARE(int(k.getCurrentProfile()), 2);
    const QList<SimReport> sent = mouse->received();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(int(quint8(sent.at(0).data.at(0))), 8);
    QCOMPARE(int(quint8(sent.at(1).data.at(0))), 4);
}

void TestKetrel::failedSendKeepsTheChange()
{
    plug();
    Ketrel k;
    mouse->setRefuseWrites(true);
    QVERIFY(!k.hidSetDirection(2));
    QCOMPARE(int(k.hidGetDirection()), 2);
    const QList<QVariant> result = k.setKeyAssignment(0, 0, 0, 0x04);
    QCOMPARE(result, QList<QVariant>{false});
    QCOMPARE(mouse->setCount(8), 0); // no second send after a failed first one
}

// The first send carries the record: a mouse gone before the second one holds the change.
void TestKetrel::keyTakenByTheFirstSendIsTaken()
{
    plug();
    Ketrel k;
    const int settings = mouse->block(4).size();
    mouse->unplugAfterReports(1);
    QCOMPARE(k.setKeyAssignment(0, 0, 0, 0x04), QList<QVariant>{true});
    QCOMPARE(mouse->setCount(8), 1);
    uchar type = 255;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(0, 0, type, values));
    QCOMPARE(int(type), 0);
    QCOMPARE(values.value(0).toInt(), 0x04);
    QCOMPARE(k.blockCopies().mid(settings, mouse->block(8).size()).toHex(), mouse->block(8).toHex());
}

void TestKetrel::defaultKeysDecode()
{
    plug();
    Ketrel k;
    const QList<QPair<int, QList<QVariant>>> expected = {
        {0, {0xF0}}, {0, {0xF1}}, {0, {0xF2}}, {0, {0xF3}}, {0, {0xF4}},
        {4, {1}}, {4, {2}}, {4, {0}}, {11, {}}, {11, {}},
    };
    for (int key = 0; key < 10; ++key) {
        uchar type = 0;
        QList<QVariant> values;
        QVERIFY(k.getKeyAssignment(3, uchar(key), type, values));
        QCOMPARE(int(type), expected.at(key).first);
        QCOMPARE(values, expected.at(key).second);
    }
}

void TestKetrel::keyRecordsRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QVariant>>("args");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("typeBack");
    QTest::addColumn<QList<QVariant>>("valuesBack");
    using L = QList<QVariant>;
    QTest::newRow("0 key") << 0 << L{0x2C} << QByteArray::fromHex("132c0000") << 0 << L{0x2C};
    QTest::newRow("1 three bytes") << 1 << L{1, 2, 3} << QByteArray::fromHex("63010203") << 1 << L{1, 2, 3};
    QTest::newRow("2 b 0") << 2 << L{5, 0, 7} << QByteArray::fromHex("2305fa07") << 2 << L{5, 0, 7};
    QTest::newRow("2 b 3") << 2 << L{5, 3, 7} << QByteArray::fromHex("23054607") << 2 << L{5, 3, 7};
    QTest::newRow("2 b 9 capped") << 2 << L{5, 9, 7} << QByteArray::fromHex("23050a07") << 2 << L{5, 4, 7};
    QTest::newRow("3 a 4") << 3 << L{4} << QByteArray::fromHex("33100000") << 3 << L{4};
    QTest::newRow("3 a 5 reads 0") << 3 << L{5} << QByteArray::fromHex("33200000") << 3 << L{0};
    QTest::newRow("4 a 2") << 4 << L{2} << QByteArray::fromHex("43400000") << 4 << L{2};
    QTest::newRow("4 a 4 reads as 5") << 4 << L{4} << QByteArray::fromHex("43800000") << 5 << L{0};
    QTest::newRow("5 a 30") << 5 << L{30} << QByteArray::fromHex("439f0000") << 5 << L{30};
    QTest::newRow("5 a 31 wraps") << 5 << L{31} << QByteArray::fromHex("43800000") << 5 << L{0};
    for (int a = 0; a < 7; ++a) {
        static const uchar v[] = {0x10, 0x80, 0x40, 0x08, 0x04, 0x02, 0x01};
        QTest::addRow("6 a %d", a) << 6 << L{a} << (QByteArray::fromHex("73") + char(v[a]) + QByteArray(2, '\0')) << 6 << L{a};
    }
    for (int a = 0; a < 6; ++a) {
        static const uchar b[] = {0x20, 0x10, 0x04, 0x08, 0x02, 0x01};
        QTest::addRow("7 a %d", a) << 7 << L{a} << (QByteArray::fromHex("730000") + char(b[a])) << 7 << L{a};
    }
    for (int a = 0; a < 4; ++a) {
        static const uchar w[] = {0x20, 0x10, 0x02, 0x01};
        QTest::addRow("8 a %d", a) << 8 << L{a} << (QByteArray::fromHex("7300") + char(w[a]) + char(0)) << 8 << L{a};
    }
    for (int a = 0; a < 6; ++a) {
        static const uchar v[] = {3, 4, 5, 2, 6, 7};
        QTest::addRow("10 a %d", a) << 10 << L{a} << (QByteArray::fromHex("53") + char(v[a]) + QByteArray(2, '\0')) << 10 << L{a};
    }
    QTest::newRow("10 a 7 wraps") << 10 << L{7} << QByteArray::fromHex("53040000") << 10 << L{1};
    QTest::newRow("11") << 11 << L{} << QByteArray::fromHex("53010000") << 11 << L{};
    QTest::newRow("12") << 12 << L{9, 8, 7} << QByteArray::fromHex("a3090807") << 12 << L{9, 8, 7};
}

void TestKetrel::keyRecordsRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QList<QVariant>, args);
    QFETCH(QByteArray, record);
    plug();
    Ketrel k;
    args.resize(3);
    // Key 12 is key 2, profile 6 is profile 1.
    const QList<QVariant> result = k.setKeyAssignment(6, 12, uchar(type), args.at(0), args.at(1), args.at(2));
    QCOMPARE(result, QList<QVariant>{true});
    QCOMPARE(mouse->block(8).mid(1 + 40 + 8, 4).toHex(), record.toHex());
    uchar back = 0;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(1, 2, back, values));
    QTEST(int(back), "typeBack");
    QTEST(values, "valuesBack");
}

void TestKetrel::macroEncoding_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QByteArray>("slot");
    QTest::newRow("release carries one unit") << "Send {a down}; Sleep, 50; Send {a up}" << QByteArray::fromHex("000105048104");
    QTest::newRow("1500 long") << "Send {a down}; Sleep, 1500" << QByteArray::fromHex("0001 00040f03");
    QTest::newRow("1270 short") << "Send {a down}; Sleep, 1270" << QByteArray::fromHex("00017f04");
    QTest::newRow("1271 long") << "Send {a down}; Sleep, 1271" << QByteArray::fromHex("0001 47040c03");
    QTest::newRow("30000 capped") << "Send {a down}; Sleep, 30000; Send {a up}" << QByteArray::fromHex("0001 7f04ff03 8104");
    QTest::newRow("25610") << "Send {F1 down}; Sleep, 25610" << QByteArray::fromHex("0001 6e3aff03");
    QTest::newRow("sleeps add up") << "Send {a down}; Sleep, 100; Sleep, 100" << QByteArray::fromHex("00011404");
    QTest::newRow("sleep before first key dropped") << "Sleep, 300; Send {LButton down}" << QByteArray::fromHex("000101f0");
    QTest::newRow("lower-case send skipped") << "send {a down}; Send {b up}" << QByteArray::fromHex("00018105");
    QTest::newRow("unknown key and state skipped") << "Send {Nope down}; Send {a sideways}; Send {Space down}" << QByteArray::fromHex("0001012c");
    QTest::newRow("mouse move skipped") << "Send {a down}; MouseMove, 10, 5, 0, R; Sleep, 20" << QByteArray::fromHex("00010104");
}

void TestKetrel::macroEncoding()
{
    QFETCH(QString, lines);
    QFETCH(QByteArray, slot);
    plug();
    Ketrel k;
    const QString file = writeMacro(QStringLiteral("m.ahk"), lines);
    const QList<QVariant> result = k.setKeyAssignment(0, 5, 9, file, 0x21);
    QCOMPARE(result, (QList<QVariant>{true, 0}));
    QByteArray expected = slot;
    expected[1] = 0x21; // the header's low byte
    QCOMPARE(mouse->block(6).mid(1, 128).toHex(), expected.leftJustified(128, '\0').toHex());
    QCOMPARE(quint8(mouse->block(8).at(1 + 20)), quint8(0x96)); // kind 0x90, key 6
    QCOMPARE(quint8(mouse->block(8).at(2 + 20)), quint8(0x11)); // slot 0
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(0, 5, type, values));
    QCOMPARE(type, uchar(9));
    QCOMPARE(values, (QList<QVariant>{file, 0x21u}));
}

void TestKetrel::macroDecoding_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QString>("lines");
    QTest::newRow("press and release") << QByteArray::fromHex("05048104") << "Send {a down}; Sleep, 50; Send {a up}";
    QTest::newRow("last short event") << QByteArray::fromHex("1404") << "Send {a down}; Sleep, 200";
    QTest::newRow("long delay capped") << QByteArray::fromHex("7f04ff038104") << "Send {a down}; Sleep, 25627; Send {a up}";
    // Kept so that the file encodes back to the slot it came from.
    QTest::newRow("last long event keeps its delay") << QByteArray::fromHex("00040f03") << "Send {a down}; Sleep, 1500";
    QTest::newRow("unknown code skipped") << QByteArray::fromHex("0501 0504") << "Sleep, 50; Send {a down}; Sleep, 50";
}

void TestKetrel::macroDecoding()
{
    QFETCH(QByteArray, events);
    QFETCH(QString, lines);
    plug();
    // A key of profile 2 plays slot 3, whose file is gone: the library rebuilds the file.
    QByteArray macros = mouse->block(6);
    macros.replace(1 + 128 * 3 + 2, events.size(), events);
    mouse->setBlock(6, macros);
    QByteArray keys = mouse->block(8);
    keys[1 + 80] = char(0x91);
    keys[2 + 80] = char(0x41);
    mouse->setBlock(8, keys);
    Ketrel k;
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(2, 0, type, values));
    QCOMPARE(type, uchar(9));
    const QString file = values.at(0).toString();
    QVERIFY2(file.startsWith(folder->path() + QStringLiteral("/Macro/Korvo Q7 RGB/")), qPrintable(file));
    QVERIFY(file.endsWith(QStringLiteral("_3.ahk")));
    QCOMPARE(readMacroFile(file), lines);
}

void TestKetrel::macroOverflowIsCountedAndCut()
{
    plug();
    Ketrel k;
    // 64 events of two bytes: 2 + 128 = 130 bytes.
    QStringList lines;
    for (int i = 0; i < 32; ++i)
        lines << QStringLiteral("Send {a down}") << QStringLiteral("Send {a up}");
    const QString file = writeMacro(QStringLiteral("long.ahk"), lines.join(QLatin1Char(';')));
    const QList<QVariant> result = k.setKeyAssignment(0, 0, 9, file, 1);
    QCOMPARE(result, (QList<QVariant>{true, 2}));
    const QByteArray slot = mouse->block(6).mid(1, 128);
    QCOMPARE(slot.mid(124, 4).toHex(), QByteArray("81040104")); // events 62 and 63 of 64
}

void TestKetrel::macroAssignmentOfMissingFileBindsNothing()
{
    plug();
    Ketrel k;
    const QList<QVariant> missing = k.setKeyAssignment(0, 0, 9, folder->filePath(QStringLiteral("Macro/none.ahk")), 1);
    QCOMPARE(missing, QList<QVariant>{false});
    QCOMPARE(mouse->setCount(6), 0);
    // The slot stays free for the next macro.
    const QString file = writeMacro(QStringLiteral("x.ahk"), QStringLiteral("Send {x down}"));
    QCOMPARE(k.setKeyAssignment(0, 1, 9, file, 1).value(0), QVariant(true));
    QCOMPARE(quint8(mouse->block(8).at(2 + 4)), quint8(0x11));
    QCOMPARE(k.setKeyAssignment(0, 1, 13), QList<QVariant>{false});
}

void TestKetrel::sharedSlotSurvivesReassigningOneKey()
{
    plug();
    Ketrel k;
    const QString shared = writeMacro(QStringLiteral("shared.ahk"), QStringLiteral("Send {a down}; Send {a up}"));
    const QString other = writeMacro(QStringLiteral("other.ahk"), QStringLiteral("Send {b down}; Send {b up}"));
    QCOMPARE(k.setKeyAssignment(0, 2, 9, shared, 1).value(0), QVariant(true));
    QCOMPARE(k.setKeyAssignment(1, 4, 9, shared, 1).value(0), QVariant(true));
    QCOMPARE(quint8(mouse->block(8).at(2 + 40 + 16)), quint8(0x11)); // both play slot 0
    QCOMPARE(k.setKeyAssignment(0, 2, 0, 0x04).value(0), QVariant(true));
    // A new macro must not take the slot the other key still plays.
    QCOMPARE(k.setKeyAssignment(0, 3, 9, other, 1).value(0), QVariant(true));
    QCOMPARE(quint8(mouse->block(8).at(2 + 12)), quint8(0x21));
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(1, 4, type, values));
    QCOMPARE(values.value(0).toString(), shared);
    QCOMPARE(mouse->block(6).mid(1 + 2, 4).toHex(), QByteArray("01048104"));
}

void TestKetrel::slotsWithoutFilesAreRebuiltOnceAtStart()
{
    plugWithMacroKey();
    QString first;
    {
        Ketrel k;
        uchar type = 0;
        QList<QVariant> values;
        QVERIFY(k.getKeyAssignment(0, 0, type, values));
        first = values.value(0).toString();
    }
    QTest::qWait(1100); // a rebuilt file would get another name
    Ketrel again;
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(again.getKeyAssignment(0, 0, type, values));
    QCOMPARE(values.value(0).toString(), first);
    QCOMPARE(QDir(folder->filePath(QStringLiteral("Macro/Korvo Q7 RGB"))).entryList(QDir::Files).size(), 1);
}

// Reads that failed at construction leave the blocks unloaded and make no macro file; read
// again once the mouse answers, they are loaded and their macros recovered as a start would.
void TestKetrel::blocksUnreadAtStartReadAgainWithTheirMacros()
{
    plugWithMacroKey();
    mouse->setReadsFail(true);
    mouse->refuseTransfers({SimReport::FeatureGet});
    Ketrel k;
    QVERIFY(!k.blocksLoaded());
    QVERIFY(!k.readUnloadedBlocks());
    const QDir made(folder->filePath(QStringLiteral("Macro/Korvo Q7 RGB")));
    QCOMPARE(made.entryList(QDir::Files).size(), 0);
    QVERIFY(!k.hidSetReportRate(0, 1)); // nothing is sent from a copy that never read

    mouse->setReadsFail(false);
    mouse->refuseTransfers({});
    QVERIFY(k.readUnloadedBlocks());
    QVERIFY(k.blocksLoaded());
    QCOMPARE(k.blockCopies(), mouse->block(4) + mouse->block(8) + mouse->block(6));
    uchar type = 0;
    QList<QVariant> values;
    QVERIFY(k.getKeyAssignment(0, 0, type, values));
    QCOMPARE(int(type), 9);
    QCOMPARE(readMacroFile(values.value(0).toString()), QStringLiteral("Send {a down}; Sleep, 1500"));
    // Once read, nothing is read again.
    QVERIFY(!k.readUnloadedBlocks());
    QCOMPARE(made.entryList(QDir::Files).size(), 1);
}

void TestKetrel::vendorEvents_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QList<QList<unsigned char>>>("events");
    using E = QList<QList<unsigned char>>;
    // The factory state: profile 1, stage 2 of 6, lighting and DPI LEDs on.
    QTest::newRow("profile 2, stage 3") << QByteArray::fromHex("12030000000000") << E{ev({1, 1, 0, 0}), ev({4, 2, 1, 0})};
    QTest::newRow("key before the rest") << QByteArray::fromHex("11020083000001") << E{ev({5, 2, 1, 0}), ev({0, 0, 0, 1})};
    QTest::newRow("lighting off") << QByteArray::fromHex("81020000000000") << E{ev({2, 0, 0, 0})};
    QTest::newRow("DPI LEDs off") << QByteArray::fromHex("41020000000000") << E{ev({3, 0, 0, 0})};
    QTest::newRow("stage nibble 0") << QByteArray::fromHex("11000000000000") << E{ev({4, 255, 0, 0})};
    QTest::newRow("stage 5 in profile 3") << QByteArray::fromHex("13050000000000") << E{ev({1, 2, 0, 0}), ev({4, 4, 2, 0})};
    QTest::newRow("nothing new") << QByteArray::fromHex("11020000000000") << E{};
}

void TestKetrel::vendorEvents()
{
    QFETCH(QByteArray, report);
    QFETCH(QList<QList<unsigned char>>, events);
    plug();
    Ketrel k;
    EventLog log;
    k.regVendorCmd(&EventLog::callback, &log);
    mouse->sendEvent(report);
    mouse->sendEvent(report); // the same report again changes nothing but keys and functions
    // The same state with function bytes of its own: its one event ends the list.
    QByteArray marker = report;
    marker[3] = 0;
    marker.replace(4, 3, QByteArray::fromHex("7e7e7e"));
    mouse->sendEvent(marker);
    const QList<unsigned char> last = ev({0, 0x7E, 0x7E, 0x7E});
    QTRY_VERIFY(log.taken().contains(last));
    QList<QList<unsigned char>> expected = events;
    for (const QList<unsigned char> &e : std::as_const(events)) {
        if (e.at(0) == 0 || e.at(0) == 5)
            expected << e;
    }
    expected << last;
    QCOMPARE(log.taken(), expected);
    for (Qt::HANDLE t : std::as_const(log.threads))
        QVERIFY(t != QThread::currentThreadId());
    k.regVendorCmd(nullptr, nullptr);
}

void TestKetrel::outOfRangeProfileTouchesNoRecord()
{
    plug();
    Ketrel k;
    EventLog log;
    k.regVendorCmd(&EventLog::callback, &log);
    const uchar before = k.hidGetDirection();
    mouse->sendEvent(QByteArray::fromHex("c00f0000000000")); // profile 0, both lights off, stage 15
    mouse->sendEvent(QByteArray::fromHex("cf0f0000000000")); // profile 15
    mouse->sendEvent(QByteArray::fromHex("11020081000000"));
    QTRY_COMPARE(log.taken(), (QList<QList<unsigned char>>{ev({5, 0, 1, 0})}));
    QCOMPARE(k.hidGetDirection(), before);
    QCOMPARE(int(k.getCurrentProfile()), 0);
    k.regVendorCmd(nullptr, nullptr);
}

void TestKetrel::ownerReplacedWhileEventsArrive()
{
    plug();
    // Each owner unregisters before it goes; a callback must never reach a deleted owner.
    struct Owner
    {
        std::atomic<bool> alive{true};
        std::atomic<int> calls{0};
        static void callback(QList<unsigned char>, void *context)
        {
            auto *o = static_cast<Owner *>(context);
            QVERIFY(o->alive);
            ++o->calls;
        }
    };
    std::atomic<bool> feeding{true};
    std::unique_ptr<QThread> feeder(QThread::create([&] {
        int n = 0;
        while (feeding) {
            mouse->sendEvent(QByteArray::fromHex("11020000000000") + QByteArray(3, '\0'));
            mouse->sendEvent(QByteArray(1, char(0x11 + (n++ % 2))) + QByteArray::fromHex("02000000000001"));
            QThread::msleep(1);
        }
    }));
    feeder->start();
    int total = 0;
    for (int round = 0; round < 5; ++round) {
        auto owner = std::make_unique<Owner>();
        auto k = std::make_unique<Ketrel>();
        k->regVendorCmd(&Owner::callback, owner.get());
        QTest::qWait(60);
        k->regVendorCmd(nullptr, nullptr);
        owner->alive = false;
        total += owner->calls;
        k.reset();
        owner.reset();
    }
    feeding = false;
    feeder->wait();
    QVERIFY(total > 0);
}

void TestKetrel::ledTwinkle_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("patterns");
    QTest::newRow("none") << 0 << "stored";
    QTest::newRow("three") << 3 << "bright dark bright dark bright dark stored";
}

void TestKetrel::ledTwinkle()
{
    QFETCH(int, count);
    QFETCH(QString, patterns);
    plug();
    auto k = std::make_unique<Ketrel>();
    const QByteArray stored = mouse->block(4);
    mouse->clearReceived();
    k->hidLedTwinkle(uchar(count));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->received().size(), 2 * count + 1, 2 * count * 500 + 3000);
    QStringList seen;
    for (const SimReport &r : mouse->received()) {
        if (r.data == stored) {
            seen << QStringLiteral("stored");
            continue;
        }
        bool bright = true, dark = true;
        for (int p = 0; p < 5; ++p) {
            const QByteArray rec = r.data.mid(Record + 50 * p, 50);
            const bool white = rec.mid(20, 21) == QByteArray(21, char(0xFF)) && rec.at(19) == 0;
            bright = bright && white && quint8(rec.at(18)) == 0x2A;
            dark = dark && white && quint8(rec.at(18)) == 0x21;
        }
        seen << (bright ? QStringLiteral("bright") : dark ? QStringLiteral("dark") : QStringLiteral("other"));
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), patterns);
    QCOMPARE(mouse->block(4), stored);
    // The object's own block never changed.
    uchar colours[21];
    k->hidGetLEDColor(0, colours);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(colours), 21), stored.mid(Record + 20, 21));
}

QTEST_GUILESS_MAIN(TestKetrel)
void TestKetrel::simulatedMouseRecordsProtocolFaults_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("outputReport");
    QTest::addColumn<bool>("fault");
    QTest::newRow("no pause") << 0 << false << true;
    QTest::newRow("30 ms pause") << 30 << false << true;
    QTest::newRow("32 ms pause") << 32 << false << false;
    QTest::newRow("output report") << 32 << true << true;
}

// The simulated mouse holds a library to the protocol: each fault sent here on purpose is one
// it records.
void TestKetrel::simulatedMouseRecordsProtocolFaults()
{
    QFETCH(int, pauseMs);
    QFETCH(bool, outputReport);
    QFETCH(bool, fault);
    SimKorvoQ7 sim;
    scope->bus().plug(&sim);
    const QList<HidDeviceInfo> interfaces = HidBus::instance()->enumerate(SimKorvoQ7::VendorId, SimKorvoQ7::ProductId);
    QVERIFY(interfaces.size() > SimKorvoQ7::SettingsInterface);
    std::unique_ptr<HidHandle> settings = HidBus::instance()->open(interfaces.at(SimKorvoQ7::SettingsInterface).path);
    QVERIFY(settings);
    const QByteArray block = sim.block(4);
    QCOMPARE(settings->sendFeatureReport(block), int(block.size()));
    // The pause is counted on the clock the simulated mouse reads, not slept.
    HidPacing::setSkipping(true);
    HidPacing::pause(pauseMs);
    HidPacing::setSkipping(false);
    if (outputReport)
        settings->write(block);
    else
        settings->sendFeatureReport(block);
    settings->close();
    scope->bus().unplug(&sim);
    QCOMPARE(!sim.protocolErrors().isEmpty(), fault);
}

#include "tst_ketrel.moc"
