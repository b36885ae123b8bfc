#include "draskrig.h"

#include "framework/macro.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * (3 - i))) & 0xFF);
    return b;
}

QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    b[0] = char(v >> 8);
    b[1] = char(v & 0xFF);
    return b;
}

// The stream form of a text: byte count, then UTF-16 big-endian; a null text is FFFFFFFF.
QByteArray str(const QString &s)
{
    if (s.isNull())
        return be32(0xFFFFFFFFu);
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s)
        b += be16(c.unicode());
    return b;
}

QByteArray strList(const QStringList &list)
{
    QByteArray b = be32(quint32(list.size()));
    for (const QString &s : list)
        b += str(s);
    return b;
}

QByteArray vBool(bool v) { return be32(1) + QByteArray(1, '\0') + QByteArray(1, char(v)); }
QByteArray vInt(int v) { return be32(2) + QByteArray(1, '\0') + be32(quint32(v)); }
QByteArray vStr(const QString &s) { return be32(10) + QByteArray(1, '\0') + str(s); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Offset of the first key-argument list: the fixed part of the file.
constexpr int ListsOffset = 1 + 1 + 1 + 3 + 3 + 24 + 16 + 64 + 1536;

} // namespace

class TestDraskProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void exportBytesOfADrask();
    void exportWaitsForTheMouseToBeRead();
    void importTakenInPartIsSaidAndReadAgain();
    void groupCEndsWithXAndYValues();
    void roundTripIntoAnotherMouse_data();
    void roundTripIntoAnotherMouse();
    void notifierPathsStoredRelative();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void backupRestoredAfterFirmwareUpdate_data();
    void backupRestoredAfterFirmwareUpdate();
};

void TestDraskProfileFile::exportBytesOfADrask()
{
    DraskRig rig(0xB401);
    DraskProfile *p = rig.profile(0);
    p->setKeyArguments(3, {QStringLiteral("Macro/DRASK/x.ahk")});
    p->setMacroTexts(1, {QStringLiteral("hi")});
    p->setMatchApplication(0, QStringLiteral("game.exe"));
    p->setHotKey(QStringLiteral("Ctrl+F5"));
    const QString file = rig.folder.filePath(QStringLiteral("Profile/DRASK/p.mk0"));
    QVERIFY(p->exportToFile(file));

    QByteArray expected = hexBytes("00 01 05  ff 00 00  01 0a 01");
    expected += QByteArray(24, '\0');
    expected += hexBytes("02 03 04 06 25 00 00 00") + QByteArray(8, '\0');
    expected += hexBytes("0100f000 0100f100 0100f200 07000300 0100f300 0100f400 08000300 060000ff")
        + QByteArray(24, '\0') + hexBytes("04000100 04000200");
    expected += QByteArray(1536, '\0');
    for (int k = 0; k < 8; ++k)
        expected += strList(k == 3 ? QStringList{"Macro/DRASK/x.ahk"} : QStringList());
    for (int m = 1; m <= 6; ++m)
        expected += strList(m == 1 ? QStringList{"hi"} : QStringList());
    expected += str(QStringLiteral("game.exe")) + str(QString()) + str(QString());
    expected += str(QStringLiteral("Ctrl+F5"));
    expected += hexBytes("05 00 05 02  01  02 05 00  00");
    const QString folder = rig.folder.path() + QLatin1Char('/');
    for (int k = 0; k < 8; ++k) {
        expected += be32(7) + vBool(false) + vStr(folder) + vInt(0) + vBool(false) + vBool(false) + vStr(folder)
            + vInt(0);
    }
    for (int value : {800, 1200, 1600, 2000, 3200})
        expected += be16(quint16(value));
    QCOMPARE(readFile(file).toHex(' '), expected.toHex(' '));
}

// A mouse that could not be read gives no profile file (its copy would go in as zeros, which
// the import refuses) and leaves the file that was there; connected again and read, it does.
void TestDraskProfileFile::exportWaitsForTheMouseToBeRead()
{
    RecordingShell shell;
    DraskRig rig(0xB401, [](SimDrask &sim) { sim.setReadsFail(true); });
    const QString file = rig.folder.filePath(QStringLiteral("Profile/DRASK/p.mk0"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QVERIFY(writeFile(file, "kept"));
    QVERIFY(!rig.profile(0)->exportToFile(file));
    QCOMPARE(readFile(file), QByteArray("kept"));
    rig.sim->setReadsFail(false);
    rig.reconstruct();
    QVERIFY(rig.profile(0)->exportToFile(file));
    QVERIFY2(rig.profile(0)->importFromFile(file), qPrintable(shell.messages.join(QLatin1String(" | "))));
}

void TestDraskProfileFile::groupCEndsWithXAndYValues()
{
    DraskRig rig(0xB406);
    const QString file = rig.folder.filePath(QStringLiteral("p.mk1"));
    QVERIFY(rig.profile(0)->exportToFile(file));
    QByteArray tail;
    for (int value : {400, 800, 1600, 3200, 8200})
        tail += be16(quint16(value)) + be16(quint16(value));
    const QByteArray bytes = readFile(file);
    QVERIFY(bytes.endsWith(tail));
    // One byte of straight-path correction, then the notifiers, then the ten values.
    QVERIFY(bytes.size() > ListsOffset + tail.size());
}

void TestDraskProfileFile::roundTripIntoAnotherMouse_data()
{
    QTest::addColumn<bool>("fromMemory");
    QTest::newRow("from the file") << false;
    QTest::newRow("from its bytes in memory") << true;
}

void TestDraskProfileFile::roundTripIntoAnotherMouse()
{
    QFETCH(bool, fromMemory);
    QTemporaryDir outside;
    const QString file = outside.filePath(QStringLiteral("shared.mk0"));
    SimDrask::Profile source;
    QString sourceFolder;
    {
        RecordingShell shell;
        DraskRig a(0xB401);
        DraskProfile *p = a.profile(0);
        p->setLedColor(hexBytes("12 34 56"));
        p->setKeyDefinition(3, hexBytes("07 00 01 00"));
        QVERIFY(a.folder.write("Macro/DRASK/m.ahk", Macro::encodeMacroText({"Send {a down}", "Sleep, 100", "Send {a up}"})));
        QVERIFY(p->setMacroKey(4, a.folder.filePath("Macro/DRASK/m.ahk"), 1, 3));
        p->setDpiValue(1, 1000);
        p->setCursorSpeed(7);
        p->setPollingRate(1);
        p->setHotKey(QStringLiteral("Ctrl+F7"));
        p->setMacroTexts(6, {QStringLiteral("text one"), QStringLiteral("two")});
        p->setMatchApplication(2, QStringLiteral("editor"));
        QVERIFY(p->exportToFile(file));
        source = a.sim->profile(0);
        sourceFolder = a.folder.path() + QLatin1Char('/');
    }
    QByteArray exported = readFile(file);

    RecordingShell shell;
    DraskRig b(0xB401);
    if (fromMemory)
        QVERIFY(b.profile(1)->importFromData(exported, QStringLiteral("shared.mk0")));
    else
        QVERIFY(b.profile(1)->importFromFile(file));
    const SimDrask::Profile &target = b.sim->profile(1);
    QCOMPARE(target.keys, source.keys);
    QCOMPARE(target.macros[1], source.macros[1]);
    QCOMPARE(target.ledColor, hexBytes("12 34 56"));
    QCOMPARE(target.ledMode, source.ledMode);
    QCOMPARE(target.dpiCodes.left(8), source.dpiCodes.left(8));
    QCOMPARE(int(target.dpiLevel), int(source.dpiLevel));
    QCOMPARE(b.profile(1)->hotKey(), QStringLiteral("Ctrl+F7"));
    // Profile 1 is not active: its pointer and sensor settings wait in the settings file.
    QCOMPARE(b.sim->pollingRate(), 2);
    QVERIFY(!shell.calls.contains(QStringLiteral("speed 7")));
    QVERIFY(shell.messages.isEmpty());

    const QString again = b.folder.filePath(QStringLiteral("again.mk0"));
    QVERIFY(b.profile(1)->exportToFile(again));
    // Notifiers without a file name the program folder, which is each mouse's own here.
    exported.replace(str(sourceFolder), str(b.folder.path() + QLatin1Char('/')));
    QCOMPARE(readFile(again).toHex(' '), exported.toHex(' '));
}

// An import the mouse took only in part (it went after two reports) is not told as "nothing
// was changed": the mouse holds the parts whose writes went through (the DPI level and the LED
// colour) and keeps the others, and so does the program's copy, though it cannot be read again.
void TestDraskProfileFile::importTakenInPartIsSaidAndReadAgain()
{
    RecordingShell shell;
    DraskRig rig(0xB401);
    const QString file = rig.folder.filePath(QStringLiteral("p.mk0"));
    rig.profile(1)->setLedColor(hexBytes("11 22 33"));
    QVERIFY(rig.profile(1)->exportToFile(file));
    rig.profile(1)->setLedColor(hexBytes("44 55 66"));
    rig.sim->unplugAfterReports(2);
    QVERIFY(!rig.profile(1)->importFromFile(file));
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(QLatin1String("only in part")), qPrintable(shell.messages.first()));
    const SimDrask::Profile &held = rig.sim->profile(1);
    QCOMPARE(held.ledColor, hexBytes("11 22 33"));
    QCOMPARE(rig.profile(1)->ledColor(), held.ledColor);
    QCOMPARE(rig.profile(1)->ledMode(), held.ledMode);
    QCOMPARE(rig.profile(1)->image().mid(DraskProfile::Image::Keys, 64), held.keys);
}

void TestDraskProfileFile::notifierPathsStoredRelative()
{
    QTemporaryDir other;
    const QString sound = other.filePath(QStringLiteral("Sound/ding.wav"));
    QDir().mkpath(other.filePath(QStringLiteral("Sound")));
    QVERIFY(writeFile(sound, "RIFF"));

    RecordingShell shell;
    DraskRig rig(0xB401);
    const QString file = rig.folder.filePath(QStringLiteral("n.mk0"));
    rig.profile(0)->setNotifier(2, {true, sound, 0, false, false, QString(), 0});
    rig.profile(0)->setHotKey(QStringLiteral("Ctrl+F9"));
    QVERIFY(rig.profile(0)->exportToFile(file));
    // The hot key belongs to profile 0 of this mouse: profile 1 does not take it.
    QVERIFY(rig.profile(1)->importFromFile(file));
    QCOMPARE(rig.profile(1)->hotKey(), QString());
    QSettings settings(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value("Profile1/key2_notifier1").toString(), QDir(rig.folder.path()).relativeFilePath(sound));
    QCOMPARE(settings.value("Profile1/key2_notifier5").toString(), QString());
    QVERIFY(QFileInfo(rig.profile(1)->soundNotifierFile(2)).exists());
}

void TestDraskProfileFile::badFilesChangeNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("truncated by one byte") << "cut-1";
    QTest::newRow("truncated in the macro area") << "cut-200";
    QTest::newRow("only the version byte") << "cut-all";
    QTest::newRow("other version") << "version";
    QTest::newRow("longer than the model's layout") << "longer";
    QTest::newRow("group C layout named as a Drask file") << "groupC";
    QTest::newRow("list count beyond the file") << "count";
    QTest::newRow("unknown variant type") << "variant";
    QTest::newRow("DPI level past the table") << "level-8";
    QTest::newRow("negative DPI level") << "level-255";
    QTest::newRow("DPI level past the level count") << "level-count";
    QTest::newRow("DPI level count past the table") << "count-9";
    QTest::newRow("mouse's DPI level past the table") << "mouse-level-8";
    QTest::newRow("macro key naming slot 200 of 6") << "macro-slot-200";
    QTest::newRow("macro key naming slot 0") << "macro-slot-0";
    QTest::newRow("macro of a key with no end record") << "macro-no-end";
    QTest::newRow("cursor speed past the page's 10") << "cursor-11";
    QTest::newRow("other model's extension") << "extension";
    QTest::newRow("missing file") << "missing";
}

void TestDraskProfileFile::badFilesChangeNothing()
{
    QFETCH(QString, change);
    QTemporaryDir outside;
    QByteArray groupC;
    if (change == QLatin1String("groupC")) {
        DraskRig laser(0xB406);
        const QString f = laser.folder.filePath(QStringLiteral("c.mk1"));
        QVERIFY(laser.profile(0)->exportToFile(f));
        groupC = readFile(f);
    }

    RecordingShell shell;
    DraskRig rig(0xB401);
    QString file = rig.folder.filePath(QStringLiteral("good.mk0"));
    rig.profile(0)->setLedColor(hexBytes("01 02 03"));
    rig.profile(0)->setKeyArguments(2, {QStringLiteral("kept")});
    QVERIFY(rig.profile(0)->exportToFile(file));
    QByteArray bytes = readFile(file);
    if (change.startsWith(QLatin1String("cut-")))
        bytes.chop(change == QLatin1String("cut-all") ? bytes.size() - 1 : change.mid(4).toInt());
    else if (change == QLatin1String("version"))
        bytes[0] = 1;
    else if (change == QLatin1String("longer"))
        bytes += hexBytes("00 00");
    else if (change == QLatin1String("groupC"))
        bytes = groupC;
    else if (change == QLatin1String("count"))
        bytes.replace(ListsOffset, 4, hexBytes("7f ff ff ff"));
    else if (change == QLatin1String("level-count")) {
        QVERIFY(quint8(bytes.at(2)) > 0);
        bytes[1] = bytes.at(2);
    } else if (change.startsWith(QLatin1String("level-")))
        bytes[1] = char(change.mid(6).toInt());
    else if (change == QLatin1String("count-9"))
        bytes[2] = 9;
    else if (change.startsWith(QLatin1String("macro-slot-")))
        bytes.replace(61, 4, hexBytes("09 00 00 00")), bytes[63] = char(change.mid(11).toInt()); // key 3
    if (change == QLatin1String("macro-no-end")) {
        // Key 3 plays slot 1 (at 113 in the file), whose records run to its end.
        bytes.replace(61, 4, hexBytes("09 00 01 00"));
        bytes.replace(113 + 2, 254, QByteArray(254, '\x04'));
    }
    if (change == QLatin1String("cursor-11")) {
        // Field 14 stands nine bytes before the first notifier list (7 items, the first a bool).
        const int at = bytes.indexOf(be32(7) + be32(1), ListsOffset);
        QVERIFY(at > ListsOffset);
        bytes[at - 9] = 11;
    }
    if (change == QLatin1String("mouse-level-8")) {
        // Field 18 stands five bytes before the first notifier list (7 items, the first a bool).
        const int at = bytes.indexOf(be32(7) + be32(1), ListsOffset);
        QVERIFY(at > ListsOffset);
        bytes[at - 5] = 8;
    }
    if (change == QLatin1String("variant")) {
        // The first notifier list: 7 items, the first a bool.
        const int at = bytes.indexOf(be32(7) + be32(1), ListsOffset);
        QVERIFY(at > ListsOffset);
        bytes.replace(at + 4, 4, be32(0x40));
    }
    const QString bad = change == QLatin1String("extension") ? outside.filePath(QStringLiteral("bad.mg0"))
                                                              : outside.filePath(QStringLiteral("bad.mk0"));
    if (change != QLatin1String("missing"))
        QVERIFY(writeFile(bad, bytes));

    const QByteArray imageBefore = rig.profile(1)->image();
    const QStringList argumentsBefore = rig.profile(1)->keyArguments(2);
    const QByteArray settingsBefore = readFile(rig.settingsFile());
    rig.sim->clearLog();
    QVERIFY(!rig.profile(1)->importFromFile(bad));
    QVERIFY(rig.sim->timedLog().isEmpty());
    QCOMPARE(rig.profile(1)->image(), imageBefore);
    QCOMPARE(rig.profile(1)->keyArguments(2), argumentsBefore);
    QCOMPARE(readFile(rig.settingsFile()), settingsBefore);
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().startsWith(QLatin1String("6|")), qPrintable(shell.messages.first()));
}

void TestDraskProfileFile::backupRestoredAfterFirmwareUpdate_data()
{
    QTest::addColumn<qint64>("stamp");
    QTest::addColumn<bool>("restored");
    QTest::newRow("stamp the mouse holds") << qint64(0x1234) << true;
    QTest::newRow("other stamp") << qint64(0x4321) << false;
}

void TestDraskProfileFile::backupRestoredAfterFirmwareUpdate()
{
    QFETCH(qint64, stamp);
    QFETCH(bool, restored);
    RecordingShell shell;
    DraskRig rig(0xB401);
    QVERIFY(rig.device->writeBackupStamp(0x1234));
    rig.device->closeCommandInterface();
    rig.profile(0)->setLedColor(hexBytes("aa bb cc"));
    const QString settings = rig.device->settingsFolder();
    QVERIFY(rig.profile(0)->exportToFile(settings + QStringLiteral("/backupProfile2.mk0")));
    rig.profile(0)->setLedColor(hexBytes("ff 00 00"));
    {
        QFile f(settings + QStringLiteral("/backup.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << stamp;
        out.writeRawData(QByteArray(64, char(0xAB)).constData(), 64);
    }

    rig.device.reset();
    rig.device = std::make_unique<Drask>(0xB401);
    QCOMPARE(rig.sim->profile(1).ledColor, restored ? hexBytes("aa bb cc") : hexBytes("ff 55 00"));
    QCOMPARE(rig.sim->profile(0).ledColor, hexBytes("ff 00 00"));
    QCOMPARE(rig.sim->storageBlock(0) == QByteArray(64, char(0xAB)), restored);
    QCOMPARE(QFile::exists(settings + QStringLiteral("/backup.bin")), !restored);
    QCOMPARE(QFile::exists(settings + QStringLiteral("/backupProfile2.mk0")), !restored);
}

QTEST_MAIN(TestDraskProfileFile)
#include "tst_draskprofilefile.moc"
