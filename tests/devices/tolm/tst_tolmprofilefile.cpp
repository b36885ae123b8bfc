#include "tests/devices/tolm/tolmrig.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace {

constexpr int MacroKey = 18; // "X" in the factory table

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 definitionOf(TolmProfile *p, int key)
{
    const uchar *d = p->keyDefinition(key);
    return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
}

// Profile 2 with a three-block macro, arguments, match entries, a hot key and a notice.
void prepareProfile(TolmRig &rig)
{
    TolmProfile *p = rig.profile(2);
    QVERIFY(p->setMacroKey(MacroKey, writeMacroFile(rig.folder, QStringLiteral("long.ahk"), twoByteRecords(140))));
    p->setMacroTexts(144, {QStringLiteral("hello")});
    p->setKeyArguments(30, {QStringLiteral("https://example.org")});
    p->setMatchApplication(1, QStringLiteral("game.exe"));
    p->setHotKey(QStringLiteral("Ctrl+Alt+3"));
    p->setNotifier(40, {true, QString(), 1, false, false, QString(), 2});
    p->setLedMode(5, 1);
}

} // namespace

// One profile written to a file and read back into a profile.
class TestTolmProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void headerAndPlainKey();
    void roundTripByteForByte_data();
    void roundTripByteForByte();
    void macroRelinkedToNewBlocks();
    void currentMacroKeepsItsBlock();
    void versionZeroAccepted();
    void keyWithoutFreeDefineKeyGetsNoBlocks();
    void incompatibleFileRefused_data();
    void incompatibleFileRefused();
    void importTheKeyboardRefusedIsToldAndMatchesStay();
    void importWithoutItsLightingKeepsTheProgramsSettings_data();
    void importWithoutItsLightingKeepsTheProgramsSettings();
};

void TestTolmProfileFile::headerAndPlainKey()
{
    TolmRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("p.kt1"));
    QVERIFY(rig.profile(0)->writeExportFile(path));
    const QByteArray bytes = readFile(path);
    QCOMPARE(bytes.left(8), hexBytes("01 00 00 03 00 ff 00 00"));
    // Key 0: its definition and an empty argument list.
    QCOMPARE(bytes.mid(8, 8), hexBytes("03 00 25 02 00 00 00 00"));
    QCOMPARE(bytes.mid(16, 8), hexBytes("00 00 1e 00 00 00 00 00"));
}

void TestTolmProfileFile::roundTripByteForByte_data()
{
    QTest::addColumn<bool>("fromMemory");
    QTest::newRow("from the file") << false;
    QTest::newRow("from its bytes in memory") << true;
}

void TestTolmProfileFile::roundTripByteForByte()
{
    QFETCH(bool, fromMemory);
    TolmRig rig;
    prepareProfile(rig);
    const QString first = rig.folder.filePath(QStringLiteral("a.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(first));

    // Take the profile apart, then read it back.
    TolmProfile *p = rig.profile(2);
    p->restoreDefaultKey(MacroKey);
    p->setKeyArguments(30, {});
    p->setMatchApplication(1, QString());
    p->setHotKey(QString());
    p->setLedMode(3, 0);
    QCOMPARE(rig.device->usedMacroBlocks(), QList<int>{8});
    if (fromMemory) {
        QByteArray bytes = readFile(first);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(p->readExportFile(buffer));
    } else {
        QVERIFY(p->readExportFile(first));
    }
    QCOMPARE(rig.sim->profile(2).ledMode, quint8(5));
    QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Alt+3"));
    QCOMPARE(p->macroTexts(144), QStringList{QStringLiteral("hello")});

    const QString second = rig.folder.filePath(QStringLiteral("b.kt1"));
    QVERIFY(p->writeExportFile(second));
    QCOMPARE(readFile(second), readFile(first));
    QVERIFY(!rig.device->isMacroModified());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfileFile::macroRelinkedToNewBlocks()
{
    TolmRig rig;
    prepareProfile(rig);
    const QString path = rig.folder.filePath(QStringLiteral("a.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(path));
    const QByteArray file = readFile(path);
    // The file carries the chain as the keyboard has it: 144 -> 143 -> 142.
    QVERIFY(file.contains(hexBytes("8f fc")));

    rig.sim->clearLog();
    QVERIFY(rig.profile(5)->readExportFile(path));
    QCOMPARE(definitionOf(rig.profile(5), MacroKey), 0x0B808D00u);
    QCOMPARE(rig.sim->macroBlock(141).mid(124, 2), hexBytes("8c fc"));
    QCOMPARE(rig.sim->macroBlock(140).mid(124, 2), hexBytes("8b fc"));
    QCOMPARE(rig.sim->macroBlock(139).mid(32, 4), hexBytes("81 04 00 00"));
    // Profile 2's chain is what it was.
    QCOMPARE(rig.sim->macroBlock(143).mid(124, 2), hexBytes("8e fc"));
    QByteArray two, five;
    rig.device->readMacroChain(144, two);
    rig.device->readMacroChain(141, five);
    QCOMPARE(five, two);
    QCOMPARE(rig.profile(5)->keyArguments(MacroKey), rig.profile(2)->keyArguments(MacroKey));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfileFile::currentMacroKeepsItsBlock()
{
    TolmRig rig;
    prepareProfile(rig);
    const QString path = rig.folder.filePath(QStringLiteral("a.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(path));
    QVERIFY(rig.profile(2)->readExportFile(path));
    QCOMPARE(definitionOf(rig.profile(2), MacroKey), 0x0B809000u);
    QByteArray chain;
    rig.device->readMacroChain(144, chain);
    QCOMPARE(chain.size(), 2 + 280 + 2);
    // The old continuation blocks are free again.
    QCOMPARE(rig.device->usedMacroBlocks(), (QList<int>{8, 144, 141, 140}));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfileFile::versionZeroAccepted()
{
    TolmRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("old.kt1"));
    QByteArray macro = hexBytes("00 02 01 05 81 05").leftJustified(128, '\0');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << qint8(1) << qint8(2) << qint8(4) << qint8(0);
        out.writeRawData("\x10\x20\x30", 3);
        for (int k = 0; k < 142; ++k) {
            const QByteArray d = k == MacroKey ? hexBytes("0b 80 00 00") : hexBytes("00 00 04 00");
            out.writeRawData(d.constData(), 4);
            out << (k == MacroKey ? QStringList{QStringLiteral("Macro/TOLM/x.ahk")} : QStringList());
            if (k == MacroKey) {
                out.writeRawData(macro.constData(), 128);
                out << QStringList{QStringLiteral("typed")};
            }
        }
        out << QString() << QString() << QString() << QString();
        for (int k = 0; k < 142; ++k)
            out << qint32(0);
    }
    QVERIFY(rig.profile(4)->readExportFile(path));
    QCOMPARE(definitionOf(rig.profile(4), MacroKey), 0x0B809000u);
    QCOMPARE(definitionOf(rig.profile(4), 0), 0x00000400u);
    QCOMPARE(rig.sim->macroBlock(144), macro);
    QCOMPARE(rig.profile(4)->macroTexts(144), QStringList{QStringLiteral("typed")});
    QCOMPARE(rig.sim->colours().mid(12, 3), hexBytes("10 20 30"));
    QCOMPARE(int(rig.sim->profile(4).value05), 1);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfileFile::keyWithoutFreeDefineKeyGetsNoBlocks()
{
    QByteArray file;
    {
        TolmRig source;
        prepareProfile(source);
        const QString path = source.folder.filePath(QStringLiteral("a.kt1"));
        QVERIFY(source.profile(2)->writeExportFile(path));
        file = readFile(path);
    }
    // Here the macro key is a direct key and no define key is free for it.
    TolmRig rig(0xB409, useEveryDefineKey);
    rig.sim->clearLog();
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    rig.profile(5)->readExportFile(buffer);
    QCOMPARE(rig.sim->writeCommands().count(0x10), 0);
    QCOMPARE(definitionOf(rig.profile(5), MacroKey), 0x00001B00u);
    QCOMPARE(rig.profile(5)->keyArguments(MacroKey), QStringList());
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|All 32 define keys are in use: the key keeps its definition.|||")});
    // The rest of the file arrives.
    QCOMPARE(rig.profile(5)->hotKey(), QStringLiteral("Ctrl+Alt+3"));
    QCOMPARE(rig.profile(5)->keyArguments(30), QStringList{QStringLiteral("https://example.org")});
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfileFile::incompatibleFileRefused_data()
{
    QTest::addColumn<int>("cut"); // bytes of a good file kept; 0: a file of version 2
    QTest::newRow("version 2") << 0;
    QTest::newRow("cut in the key records") << 400;
    QTest::newRow("cut in the notices") << -20;
}

void TestTolmProfileFile::incompatibleFileRefused()
{
    QFETCH(int, cut);
    TolmRig rig;
    prepareProfile(rig);
    const QString path = rig.folder.filePath(QStringLiteral("a.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(path));
    QByteArray bytes = readFile(path);
    if (cut == 0)
        bytes[0] = 2;
    else
        bytes = cut > 0 ? bytes.left(cut) : bytes.chopped(-cut);
    QVERIFY(rig.folder.write(QStringLiteral("a.kt1"), bytes));

    const QByteArray settingsBefore = readFile(rig.settingsFile());
    rig.sim->clearLog();
    QVERIFY(!rig.profile(6)->readExportFile(path));
    QCOMPARE(rig.shell.messages.last(), QStringLiteral("6|The file is not compatible.|||"));
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>());
    QCOMPARE(readFile(rig.settingsFile()), settingsBefore);
    QCOMPARE(definitionOf(rig.profile(6), MacroKey), 0x00001B00u);
    QVERIFY(!rig.profile(6)->readExportFile(rig.folder.filePath(QStringLiteral("missing.kt1"))));
    TOLM_VERIFY_PROTOCOL(rig);
}

// A file whose macro the keyboard did not take: false with a word, the key as it was, and the
// file's program match not taken.
void TestTolmProfileFile::importTheKeyboardRefusedIsToldAndMatchesStay()
{
    TolmRig rig;
    prepareProfile(rig);
    const QString path = rig.folder.filePath(QStringLiteral("p.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(path));
    const quint32 before = definitionOf(rig.profile(5), MacroKey);
    rig.sim->refuseCommand(quint8(TolmCommands::writeMacroBlock(0).at(1)));
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(5)->readExportFile(path));
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|The keyboard did not take every key of the file: the profile is loaded in part.|||")});
    QCOMPARE(definitionOf(rig.profile(5), MacroKey), before);
    QCOMPARE(rig.profile(5)->matchApplication(1), QString());
}

void TestTolmProfileFile::importWithoutItsLightingKeepsTheProgramsSettings_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::newRow("taken") << QByteArray();
    QTest::newRow("value refused") << TolmCommands::setValue05(2, 0);
    QTest::newRow("lighting refused") << TolmCommands::setLedMode(2, 0, 0);
    QTest::newRow("colours refused") << TolmCommands::writeColours();
}

// The profile's own file loaded back over what changed since in the program alone: the keys are
// the keyboard's already, and the program's matches, hot key, notices and key texts take the
// file's only once the keyboard took the lighting and values too.
void TestTolmProfileFile::importWithoutItsLightingKeepsTheProgramsSettings()
{
    QFETCH(QByteArray, refused);
    TolmRig rig;
    prepareProfile(rig);
    const QString path = rig.folder.filePath(QStringLiteral("p.kt1"));
    TolmProfile *p = rig.profile(2);
    QVERIFY(p->writeExportFile(path));
    const QVariantList fileNotice = p->notifier(40);
    p->setMatchApplication(1, QStringLiteral("other.exe"));
    p->setHotKey(QStringLiteral("Ctrl+Alt+4"));
    p->setNotifier(40, {false, QString(), 3, true, false, QString(), 1});
    const QVariantList notice = p->notifier(40);
    QVERIFY(notice != fileNotice);
    p->setKeyArguments(30, {QStringLiteral("https://example.net")});
    rig.device->settings()->sync();
    const QByteArray settingsBefore = readFile(rig.settingsFile());
    if (!refused.isEmpty())
        rig.sim->refuseCommand(quint8(refused.at(1)));
    rig.shell.messages.clear();
    QCOMPARE(p->readExportFile(path), refused.isEmpty());
    if (refused.isEmpty()) {
        QCOMPARE(p->matchApplication(1), QStringLiteral("game.exe"));
        QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Alt+3"));
        QCOMPARE(p->notifier(40), fileNotice);
        QCOMPARE(p->keyArguments(30), QStringList{QStringLiteral("https://example.org")});
        return;
    }
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|The keyboard did not take the profile's lighting and values.|||")});
    QCOMPARE(p->matchApplication(1), QStringLiteral("other.exe"));
    QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(p->notifier(40), notice);
    QCOMPARE(p->keyArguments(30), QStringList{QStringLiteral("https://example.net")});
    rig.device->settings()->sync();
    QCOMPARE(readFile(rig.settingsFile()), settingsBefore);
}

QTEST_MAIN(TestTolmProfileFile)
#include "tst_tolmprofilefile.moc"
