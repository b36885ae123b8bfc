// The Quaril Lite profile file against the simulated keyboard: what one profile writes is what
// another keyboard takes back, a file that is not whole changes nothing, and an import takes
// its macros into free blocks only.
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "quarilliterig.h"

#include "tests/kit/firmwarecases.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr int MacroKey = 10;
constexpr int OtherKey = 20;

// A profile with something of everything the file carries: profile bytes, a changed key, a
// macro of two blocks with its texts, a match, a hot key and a notice.
void fill(QuarilLiteRig &rig, int p)
{
    QuarilLiteProfile *profile = rig.profile(p);
    QVERIFY(profile->setLedModeSpeed(5, 2, 1));
    QVERIFY(profile->setMacroKey(MacroKey, writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(80))));
    profile->setMacroTexts(rig.profile(p)->keyDefinition(MacroKey)[2], {QStringLiteral("hello")});
    const QByteArray ctrlQ = hexBytes("00 01 14 00");
    const QStringList arguments{QStringLiteral("x")};
    QVERIFY(profile->setKeyDefinition(OtherKey, reinterpret_cast<const uchar *>(ctrlQ.constData()), &arguments));
    profile->setMatchApplication(1, QStringLiteral("game.exe"));
    profile->setHotKey(QStringLiteral("Ctrl+Alt+P"));
    rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF");
    profile->setNotifier(OtherKey, {true, rig.folder.filePath(QStringLiteral("Sound/beep.wav")), 2, false, false,
                                    QString(), 0});
}

// Byte-for-byte equality, shown at the first difference.
#define COMPARE_FILES(actual, expected)                                                                   \
    do {                                                                                                  \
        const QByteArray a_ = (actual), e_ = (expected);                                                  \
        int i_ = 0;                                                                                       \
        while (i_ < a_.size() && i_ < e_.size() && a_.at(i_) == e_.at(i_))                               \
            ++i_;                                                                                         \
        QCOMPARE(QString::number(i_) + ": " + a_.mid(i_, 24).toHex(' '), QString::number(i_) + ": " + e_.mid(i_, 24).toHex(' ')); \
    } while (false)

} // namespace

class TestQuarilLiteProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTripByteForByte_data();
    void roundTripByteForByte();
    void fileNotWholeChangesNothing_data();
    void fileNotWholeChangesNothing();
    void noticeValuesArePlain_data();
    void noticeValuesArePlain();
    void importTakesFreeBlocksOnly();
    void importKeepsTheOtherProfilesColours_data();
    void importKeepsTheOtherProfilesColours();
    void importTheKeyboardRefusedIsToldAndMatchesStay();
    void importWithoutItsOptionsKeepsTheProgramsSettings_data();
    void importWithoutItsOptionsKeepsTheProgramsSettings();
    void firmwareUpdateKeepsTheProfiles();
};

void TestQuarilLiteProfileFile::roundTripByteForByte_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("extension");
    QTest::newRow("Vorpex KAV") << quint16(0xB4F8) << QStringLiteral("kq0");
    QTest::newRow("Quaril Lite") << quint16(0xB40E) << QStringLiteral("kq1");
}

void TestQuarilLiteProfileFile::roundTripByteForByte()
{
    QFETCH(quint16, productId);
    QFETCH(QString, extension);
    QuarilLiteRig rig(productId);
    QCOMPARE(rig.device->profileExtension(), extension);
    fill(rig, 2);
    const QByteArray first = exported(rig, 2);
    // Header, five profile bytes, the colour, then key 0's definition.
    QCOMPARE(first.left(6), hexBytes("01 00 00 05 02 01"));
    // Taken back into its own profile: the key keeps its first block and its macro; the chain
    // goes to blocks beside the one the keyboard played until then.
    QByteArray before, after;
    QCOMPARE(rig.device->macroMemory().assemble(99, &before), Keyboard::MacroMemory::Assembly::Whole);
    QVERIFY(import(rig, 2, first));
    QCOMPARE(rig.profile(2)->keyDefinition(MacroKey)[2], uchar(99));
    QCOMPARE(rig.device->macroMemory().assemble(99, &after), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(after, before);
    QCOMPARE(rig.device->usedMacroBlocks(), (QList<int>{99, 97}));

    // Another keyboard of the model as delivered, in the same program folder (the notices'
    // files are absolute paths in the file) with the profile's settings gone.
    swapKeyboard(rig);
    rig.device->settings()->remove(QStringLiteral("Profile2"));
    QVERIFY(exported(rig, 2) != first);
    QVERIFY(import(rig, 2, first));
    QVERIFY(rig.shell.messages.isEmpty());
    QCOMPARE(rig.sim->profile(2).led, (std::array<quint8, 3>{{5, 2, 1}}));
    QCOMPARE(rig.profile(2)->hotKey(), QStringLiteral("Ctrl+Alt+P"));
    QCOMPARE(rig.profile(2)->matchApplication(1), QStringLiteral("game.exe"));
    QCOMPARE(rig.profile(2)->keyArguments(OtherKey), QStringList{QStringLiteral("x")});
    QCOMPARE(rig.profile(0)->keyDefinition(OtherKey)[0], uchar(0x00)); // the other profiles keep theirs
    COMPARE_FILES(exported(rig, 2), first);
    // What the keyboard holds now reads back the same.
    rig.reconstruct();
    COMPARE_FILES(exported(rig, 2), first);
}

void TestQuarilLiteProfileFile::fileNotWholeChangesNothing_data()
{
    QTest::addColumn<int>("cut");       // bytes kept of a good file; -1 for the foreign bytes
    QTest::addColumn<QByteArray>("foreign");
    QTest::newRow("empty") << 0 << QByteArray();
    QTest::newRow("version only") << 1 << QByteArray();
    QTest::newRow("cut in the key records") << 300 << QByteArray();
    QTest::newRow("cut in a macro block") << -2 << QByteArray();
    QTest::newRow("last byte missing") << -3 << QByteArray();
    QTest::newRow("version 2") << -1 << hexBytes("02 00 00 00 00 00 00 00 00");
    QTest::newRow("text") << -1 << QByteArray("[Profile0]\nname=x\n");
    QTest::newRow("bytes past its end") << -4 << QByteArray();
    // A macro block whose records end in no pair would be played on into another macro.
    QTest::newRow("a block that runs past its end") << -5 << QByteArray();
    // The chain's last block links on into block 98, which another macro may hold.
    QTest::newRow("a last block that links on") << -6 << QByteArray();
}

void TestQuarilLiteProfileFile::fileNotWholeChangesNothing()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, foreign);
    QuarilLiteRig rig;
    fill(rig, 1);
    QByteArray bytes = exported(rig, 1);
    if (cut == -1)
        bytes = foreign;
    else if (cut == -2)
        bytes.truncate(bytes.indexOf(rig.sim->macroBlock(99).left(8)) + 64);
    else if (cut == -3)
        bytes.chop(1);
    else if (cut == -4)
        bytes.append('\0');
    else if (cut == -5)
        bytes.replace(bytes.indexOf(rig.sim->macroBlock(99)), 128, hexBytes("00 00") + hexBytes("01 04").repeated(63));
    else if (cut == -6) {
        // The macro key's chain made one block (its count stands before it), which links on.
        const int first = int(bytes.indexOf(rig.sim->macroBlock(99)));
        QCOMPARE(bytes.mid(first - 4, 4), hexBytes("00 00 00 02"));
        bytes.replace(first - 4, 4 + 256, hexBytes("00 00 00 01 00 00 01 04 62 fc") + QByteArray(122, '\0'));
    }
    else
        bytes.truncate(cut);

    const QStringList arguments = rig.profile(3)->keyArguments(OtherKey);
    const QString match = rig.profile(3)->matchApplication(1);
    const QByteArray keys = rig.sim->keyTable();
    QList<QByteArray> blocks;
    for (int b = 0; b < 100; ++b)
        blocks << rig.sim->macroBlock(b);
    rig.sim->clearLog();
    QVERIFY(!import(rig, 3, bytes));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|The file is not compatible.|||")});
    for (quint8 code : rig.sim->commandCodes())
        QVERIFY2(code & 0x80, qPrintable(QString::number(code, 16)));
    QCOMPARE(rig.sim->keyTable(), keys);
    for (int b = 0; b < 100; ++b)
        QCOMPARE(rig.sim->macroBlock(b), blocks.at(b));
    QCOMPARE(rig.profile(3)->keyArguments(OtherKey), arguments);
    QCOMPARE(rig.profile(3)->matchApplication(1), match);
    QCOMPARE(rig.profile(3)->ledMode(), rig.sim->profile(3).led[0]);
}

void TestQuarilLiteProfileFile::noticeValuesArePlain_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("text") << QVariant(QStringLiteral("Alarm.wav")) << true;
    QTest::newRow("number") << QVariant(3) << true;
    // A list (or any other type) carries a count of its own, which Qt allocates unchecked: a
    // damaged file could ask for gigabytes.
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a")}) << false;
}

// A notice value of the file is a plain value or the file is not taken.
void TestQuarilLiteProfileFile::noticeValuesArePlain()
{
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QuarilLiteRig rig;
    fill(rig, 1);
    const Keyboard::ProfileFile::Shape shape{5, rig.device->keyCount(), rig.device->macroBlockCount(), 128};
    QBuffer good;
    good.setData(exported(rig, 1));
    good.open(QIODevice::ReadOnly);
    std::optional<Keyboard::ProfileFile::Contents> f = Keyboard::ProfileFile::read(good, shape);
    QVERIFY(f && !f->notices.isEmpty());
    f->notices.last() = QVariantList{value};
    QBuffer changed;
    changed.setData(Keyboard::ProfileFile::write(*f));
    changed.open(QIODevice::ReadOnly);
    QCOMPARE(Keyboard::ProfileFile::read(changed, shape).has_value(), taken);
}

void TestQuarilLiteProfileFile::importTakesFreeBlocksOnly()
{
    QByteArray file;
    {
        QuarilLiteRig source;
        fill(source, 0);
        file = exported(source, 0);
    }
    QuarilLiteRig rig;
    // Blocks 99 and 98 hold another profile's macro, 97 another key's of the same profile.
    QVERIFY(rig.profile(1)->setMacroKey(OtherKey + 1, writeMacroFile(rig.folder, QStringLiteral("a.ahk"), twoByteRecords(70))));
    QVERIFY(rig.profile(5)->setMacroKey(OtherKey + 2, writeMacroFile(rig.folder, QStringLiteral("b.ahk"), twoByteRecords(4))));
    QList<QByteArray> before;
    for (int b : {99, 98, 97})
        before << rig.sim->macroBlock(b);
    QVERIFY(import(rig, 5, file));
    const int first = rig.profile(5)->keyDefinition(MacroKey)[2];
    QVERIFY2(first < 97, qPrintable(QString::number(first)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rig.sim->macroBlock(99 - i), before.at(i));
    QByteArray macro;
    QCOMPARE(rig.device->macroMemory().assemble(first, &macro), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(macro.size(), 2 + 80 * 2 + 2);
    QVERIFY(!rig.device->macroMemory().usedBlocks({first}).contains(97));
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilLiteProfileFile::importKeepsTheOtherProfilesColours_data()
{
    QTest::addColumn<bool>("writtenBefore"); // the program set profile 0's colour first
    QTest::addColumn<QByteArray>("colour");  // the file's, empty for the export's own
    QTest::addColumn<bool>("told");
    QTest::newRow("table never written, own export") << false << QByteArray() << false;
    QTest::newRow("table never written, another colour") << false << hexBytes("00 ff 00") << true;
    QTest::newRow("table written here, another colour") << true << hexBytes("00 ff 00") << false;
}

// The keyboard takes its colour table only whole and never gives it back: a load writes no
// entry the program does not know, and says so when the file's colour is left out.
void TestQuarilLiteProfileFile::importKeepsTheOtherProfilesColours()
{
    QFETCH(bool, writtenBefore);
    QFETCH(QByteArray, colour);
    QFETCH(bool, told);
    QuarilLiteRig rig;
    if (writtenBefore)
        QVERIFY(rig.device->writeProfileColour(0, 0x00, 0x00, 0xFF));
    const QByteArray table = rig.sim->colourTable();
    QCOMPARE(table.size(), 30);
    QByteArray bytes = exported(rig, 1);
    // The version and the five profile bytes come before the colour.
    if (!colour.isEmpty())
        bytes.replace(6, 3, colour);
    rig.shell.messages.clear();
    QVERIFY(import(rig, 1, bytes));
    QByteArray expected = table;
    if (writtenBefore)
        expected.replace(3, 3, colour);
    QCOMPARE(rig.sim->colourTable().toHex(' '), expected.toHex(' '));
    if (writtenBefore)
        QCOMPARE(rig.device->colourTable().toHex(' '), expected.toHex(' '));
    const QStringList loadedButColour = rig.shell.messages.filter(QLatin1String("was loaded but for its colour"));
    QCOMPARE(loadedButColour.size(), told ? 1 : 0);
    QCOMPARE(rig.shell.messages.size(), told ? 1 : 0);
}

// A file whose macro the keyboard did not take: the import answers false with a word, the key
// keeps what it had, and the file's program match (which would pick a profile the keyboard
// does not hold) is not taken.
void TestQuarilLiteProfileFile::importTheKeyboardRefusedIsToldAndMatchesStay()
{
    QByteArray file;
    {
        QuarilLiteRig source;
        fill(source, 0);
        file = exported(source, 0);
    }
    QuarilLiteRig rig;
    const QByteArray keyBefore(reinterpret_cast<const char *>(rig.profile(4)->keyDefinition(MacroKey)), 4);
    rig.sim->refuseCommand(QuarilLiteCommands::MacroBlock);
    rig.shell.messages.clear();
    QVERIFY(!import(rig, 4, file));
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|The keyboard did not take every key of the file: the profile is loaded in part.|||")});
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.profile(4)->keyDefinition(MacroKey)), 4), keyBefore);
    QVERIFY(rig.profile(4)->keyArguments(MacroKey).isEmpty());
    QCOMPARE(rig.profile(4)->matchApplication(1), QString());
}

void TestQuarilLiteProfileFile::importWithoutItsOptionsKeepsTheProgramsSettings_data()
{
    QTest::addColumn<int>("refused"); // the command the keyboard refuses, 0 for none
    QTest::newRow("taken") << 0;
    QTest::newRow("option refused") << int(QuarilLiteCommands::ProfileOptionA);
    QTest::newRow("lighting refused") << int(QuarilLiteCommands::LedMode);
}

// The profile's own file loaded back over what changed since in the program alone: its match,
// hot key, notice and key texts take the file's only once the keyboard took its options and
// lighting too.
void TestQuarilLiteProfileFile::importWithoutItsOptionsKeepsTheProgramsSettings()
{
    QFETCH(int, refused);
    QuarilLiteRig rig;
    fill(rig, 0);
    const QByteArray bytes = exported(rig, 0);
    QuarilLiteProfile *p = rig.profile(0);
    const QVariantList fileNotice = p->notifier(OtherKey);
    p->setMatchApplication(1, QStringLiteral("other.exe"));
    p->setHotKey(QStringLiteral("Ctrl+Alt+O"));
    p->setNotifier(OtherKey, {false, QString(), 1, true, false, QString(), 3});
    p->setKeyArguments(OtherKey, {QStringLiteral("y")});
    const QVariantList notice = p->notifier(OtherKey);
    QVERIFY(notice != fileNotice);
    if (refused)
        rig.sim->refuseCommand(quint8(refused));
    rig.shell.messages.clear();
    QCOMPARE(import(rig, 0, bytes), !refused);
    if (!refused) {
        QCOMPARE(p->matchApplication(1), QStringLiteral("game.exe"));
        QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Alt+P"));
        QCOMPARE(p->notifier(OtherKey), fileNotice);
        QCOMPARE(p->keyArguments(OtherKey), QStringList{QStringLiteral("x")});
        return;
    }
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|The keyboard did not take the profile's lighting and options.|||")});
    QCOMPARE(p->matchApplication(1), QStringLiteral("other.exe"));
    QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Alt+O"));
    QCOMPARE(p->notifier(OtherKey), notice);
    QCOMPARE(p->keyArguments(OtherKey), QStringList{QStringLiteral("y")});
}

void TestQuarilLiteProfileFile::firmwareUpdateKeepsTheProfiles()
{
    QuarilLiteRig rig;
    fill(rig, 2);
    const QByteArray profile = exported(rig, 2);
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("FW_1.21.zip"));
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_1.21.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 1);
    QFile backup(rig.device->backupProfileFile(3));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), profile);
    backup.close();

    // The keyboard comes back as delivered.
    swapKeyboard(rig);
    QCOMPARE(rig.sim->profile(2).led, (std::array<quint8, 3>{{5, 2, 1}}));
    QCOMPARE(exported(rig, 2), profile);
    for (int n = 1; n <= 6; ++n)
        QVERIFY(!QFile::exists(rig.device->backupProfileFile(n)));
    QVERIFY(!QFile::exists(rig.device->backupFile()));
}

QTEST_MAIN(TestQuarilLiteProfileFile)
#include "tst_quarilliteprofilefile.moc"
