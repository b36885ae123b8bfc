#include "tolmliterig.h"

#include "framework/timerfile.h"
#include "platform/input/scriptedinput.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

using Settings = QMap<QString, QVariant>;

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

} // namespace

class TestTolmLiteProfile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyIndexMap_data();
    void keyIndexMap();
    void namesAndFoldersOnlyForTheModel();
    void newSettingsFileGivesEmptyProfiles();
    void currentProfile();
    void profileByApplication();
    void hotKeys();
    void macroKeyArguments_data();
    void macroKeyArguments();
    void missingNotifierFilesAreForgotten();
    void resetKeepsNamesAndArguments();

    void emptyProfileFileBytes();
    void profileFileRoundTrip();
    void damagedProfileFileChangesNothing_data();
    void damagedProfileFileChangesNothing();
    void numericPadPartDamagedChangesNothing_data();
    void numericPadPartDamagedChangesNothing();
    void fileOfTheFirstProgramLeavesTheNumericPad();
    void importTakesOnlyWhatThePageOffers_data();
    void importTakesOnlyWhatThePageOffers();
    void referencesFollowRenamedAndRemovedMacros();

    void recordedMacroText_data();
    void recordedMacroText();
    void secondRecordingIsRefused();

private:
    // Profile 0 with a macro key, a key sound and timer, applications and a hot key.
    void fillProfile(TolmLiteProfile *p);
    // The notifier record of a key without sound and timer.
    QByteArray emptyNotifierRecord() const;
    // The bytes of the numeric-pad part of a file whose keys 102-111 are empty.
    int emptyNumericPadPartSize() const { return 1 + 10 * 5 + 10 * int(emptyNotifierRecord().size()); }
    // An exported file of a filled profile 0, with everything changed afterwards left out.
    QByteArray filledFile();

    ScriptedInput input;
    std::unique_ptr<TolmLiteRig> rig;
    TolmLite *device = nullptr;
};

void TestTolmLiteProfile::init()
{
    // Key states that never change: the profiles are driven by hand here.
    DesktopInput::setInstance(&input);
    rig = std::make_unique<TolmLiteRig>();
    device = rig->make();
}

void TestTolmLiteProfile::cleanup()
{
    rig.reset();
    delete KeyStateNotifier::instance();
    DesktopInput::setInstance(nullptr);
}

void TestTolmLiteProfile::keyIndexMap_data()
{
    QTest::addColumn<uint>("vk");
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << 0x1Bu << 0;
    QTest::newRow("F12") << 0x7Bu << 12;
    QTest::newRow("Enter, also the numpad Enter") << 0x0Du << 59;
    QTest::newRow("numpad 3") << 0x63u << 109;
    QTest::newRow("no virtual key ends on key 85") << 0x07u << 85;
    QTest::newRow("Right Ctrl") << 0xA3u << 79;
    QTest::newRow("Up") << 0x26u << 95;
    QTest::newRow("numpad decimal") << 0x6Eu << 111;
    QTest::newRow("generic Shift is no key") << 0x10u << -1;
    QTest::newRow("left mouse button is no key") << 0x01u << -1;
}

void TestTolmLiteProfile::keyIndexMap()
{
    QFETCH(uint, vk);
    QFETCH(int, key);
    QCOMPARE(device->keyIndexes().size(), 102);
    QCOMPARE(device->keyCount(), 102);
    QCOMPARE(device->keyIndexOf(vk), key);
}

void TestTolmLiteProfile::namesAndFoldersOnlyForTheModel()
{
    QCOMPARE(device->modelName(), QStringLiteral("TOLMEssential"));
    QCOMPARE(device->shortName(), QStringLiteral("kt0"));
    QCOMPARE(device->firmwareVersion(), QStringLiteral("D"));
    QVERIFY(!device->isModified());
    QCOMPARE(device->settings()->fileName(), rig->folder.filePath("Settings/TOLMEssential/TOLMEssential.ini"));
    for (const char *folder : {"Settings/TOLMEssential", "Profile/TOLMEssential", "Macro/TOLMEssential", "Timer", "Sound"})
        QVERIFY2(QFileInfo(rig->folder.filePath(folder)).isDir(), folder);
    QCOMPARE(device->muscleMemory(), QVariantList());

    TolmLite other(0x0C457604);
    QVERIFY(other.modelName().isEmpty());
    QVERIFY(other.shortName().isEmpty());
    QVERIFY(other.profiles().isEmpty());
    QVERIFY(!other.currentProfile());
    other.setCurrentProfile(1);
    other.switchProfileByHotKey("Ctrl+1");

    registerTolmLiteFamily();
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::TolmLite, 0x0C457603), 18);
    auto *made = qobject_cast<TolmLite *>(HIDDevice::createDevice(18));
    QVERIFY(made);
    QCOMPARE(made->deviceId(), 0x0C457603u);
    HIDDevice::removeDevice(18);
    HIDDevice::unregisterFamily(DeviceFamily::TolmLite);
}

void TestTolmLiteProfile::newSettingsFileGivesEmptyProfiles()
{
    QCOMPARE(device->profiles().size(), 6);
    for (int n = 0; n < 6; ++n) {
        TolmLiteProfile *p = device->profile(n);
        QCOMPARE(p->name(), QStringLiteral("Profile %1").arg(n + 1));
        QVERIFY(p->hotKey().isEmpty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(p->matchAP(i).isEmpty());
        for (int k = 0; k < 112; ++k)
            QVERIFY(p->isKeyDefault(k));
    }
    QCOMPARE(rig->shell.calls.filter("profile").join(','), QStringLiteral("profile Profile 1 0"));
    QVERIFY(device->profileHotKeys().isEmpty());
}

void TestTolmLiteProfile::currentProfile()
{
    rig->shell.calls.clear();
    device->setCurrentProfile(0);
    QVERIFY2(rig->shell.calls.isEmpty(), "the current profile again shows no notice");
    QVERIFY(!device->settings()->contains("Common/currentProfile"));

    device->profile(3)->setName("Games");
    device->setCurrentProfile(3);
    QCOMPARE(device->currentProfileIndex(), quint8(3));
    QCOMPARE(device->settings()->value("Common/currentProfile").toInt(), 3);
    QVERIFY(rig->shell.calls.contains("profile Games 3"));

    // Only the low byte counts.
    device->setCurrentProfile(0x101);
    QCOMPARE(device->currentProfileIndex(), quint8(1));

    rig->shell.calls.clear();
    device->setCurrentProfile(9);
    QCOMPARE(device->currentProfileIndex(), quint8(1));
    QVERIFY(rig->shell.calls.isEmpty());

    // A stored number that names no profile is profile 0.
    device->settings()->setValue("Common/currentProfile", 200);
    QCOMPARE(device->currentProfile(), device->profile(0));
}

void TestTolmLiteProfile::profileByApplication()
{
    device->profile(2)->setMatchAP(1, "game.exe");
    device->profile(4)->setMatchAP(0, "game.exe");
    device->profile(5)->setMatchAP(2, "Editor.exe");
    QCOMPARE(device->profileIndexForApplication(""), -1);
    QCOMPARE(device->profileIndexForApplication("game.exe"), 2);
    QCOMPARE(device->profileIndexForApplication("editor.exe"), -1);
    QCOMPARE(device->profileIndexForApplication("Editor.exe"), 5);
    device->switchProfileByApplication("");
    QCOMPARE(device->currentProfileIndex(), quint8(0));
    device->switchProfileByApplication("game.exe");
    QCOMPARE(device->currentProfileIndex(), quint8(2));
    device->switchProfileByApplication("other.exe");
    QCOMPARE(device->currentProfileIndex(), quint8(2));
}

void TestTolmLiteProfile::hotKeys()
{
    TolmLiteProfile *p2 = device->profile(2);
    TolmLiteProfile *p4 = device->profile(4);
    QCOMPARE(p4->setHotKey("Ctrl+Alt+4"), QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(p2->setHotKey("Ctrl+Alt+2"), QStringLiteral("Ctrl+Alt+2"));
    QCOMPARE(p2->setHotKey("Ctrl+Alt+4"), QString());
    QCOMPARE(p2->hotKey(), QStringLiteral("Ctrl+Alt+2"));
    QCOMPARE(device->profileHotKeys(), (QStringList{"Ctrl+Alt+2", "Ctrl+Alt+4"}));

    // One the desktop refuses gives "" and leaves the stored key.
    rig->shortcuts.backend.setTaken({QKeySequence(QStringLiteral("Ctrl+F9"))});
    QCOMPARE(p2->setHotKey("Ctrl+F9"), QString());
    QCOMPARE(p2->hotKey(), QStringLiteral("Ctrl+Alt+2"));

    device->switchProfileByHotKey("Ctrl+Alt+4");
    QCOMPARE(device->currentProfileIndex(), quint8(4));
    device->switchProfileByHotKey("Ctrl+Alt+9");
    QCOMPARE(device->currentProfileIndex(), quint8(4));
}

void TestTolmLiteProfile::macroKeyArguments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("arguments");
    const QString file = QStringLiteral("Macro/TOLMEssential/m.ahk");
    QTest::newRow("mode 0 ignores the count") << "m" << 0u << 5 << QStringList{file, "0", "1"};
    QTest::newRow("mode 1 keeps it") << "m" << 1u << 5 << QStringList{file, "1", "5"};
    QTest::newRow("mode 1 with 0 plays once") << "m.ahk" << 1u << 0 << QStringList{file, "1", "1"};
    QTest::newRow("mode 3") << "m.ahk" << 3u << 7 << QStringList{file, "3", "1"};
    QTest::newRow("missing file") << "gone" << 0u << 1 << QStringList{};
}

void TestTolmLiteProfile::macroKeyArguments()
{
    QFETCH(QString, name);
    QFETCH(uint, mode);
    QFETCH(int, count);
    QFETCH(QStringList, arguments);
    rig->macro("m.ahk", {"Send {a 1}"});
    TolmLiteProfile *p = device->profile(1);
    const bool stored = p->setMacroKey(20, rig->folder.filePath("Macro/TOLMEssential/" + name), mode, count);
    QCOMPARE(stored, !arguments.isEmpty());
    QStringList read;
    QCOMPARE(p->keyFunction(20, &read), uchar(arguments.isEmpty() ? 0 : 1));
    QCOMPARE(read, arguments);
}

void TestTolmLiteProfile::missingNotifierFilesAreForgotten()
{
    TolmLiteProfile *p = device->profile(0);
    rig->folder.write("Sound/beep.wav", "RIFF");
    p->setNotifier(5, {true, rig->folder.filePath("Sound/beep.wav"), 0, false, true,
                       rig->folder.filePath("Timer/gone.txt"), 1});
    QCOMPARE(device->settings()->value("Profile0/key5_notifier1").toString(), QStringLiteral("Sound/beep.wav"));
    QVERIFY(p->isSoundNotifierOn(5));
    QVERIFY(!p->isTimerNotifierOn(5));
    QVERIFY2(device->settings()->value("Profile0/key5_notifier5").toString().isEmpty(), "the missing file is cleared");
    const QVariantList values = p->notifier(5);
    QCOMPARE(values.at(1).toString(), rig->folder.filePath("Sound/beep.wav"));
    QCOMPARE(values.at(5).toString(), rig->folder.path() + '/');
    QFile::remove(rig->folder.filePath("Sound/beep.wav"));
    QVERIFY(!p->hasNotifier(5));
}

void TestTolmLiteProfile::fillProfile(TolmLiteProfile *p)
{
    const QString file = rig->macro("combo.ahk", {"Send {a 1}"});
    QVERIFY(p->setMacroKey(33, file, 1, 4));
    QVERIFY(p->setMacroKey(101, file, 2, 0));
    rig->folder.write("Sound/beep.wav", "RIFF");
    QVERIFY(TimerFile::write(rig->folder.filePath("Timer/t.txt"), TimerFile::defaults()));
    p->setNotifier(0, {true, rig->folder.filePath("Sound/beep.wav"), 0, true, true,
                       rig->folder.filePath("Timer/t.txt"), 2});
    p->setMatchAP(0, "game.exe");
    p->setMatchAP(2, "other.exe");
    QCOMPARE(p->setHotKey("Ctrl+Shift+K"), QStringLiteral("Ctrl+Shift+K"));
}

void TestTolmLiteProfile::resetKeepsNamesAndArguments()
{
    TolmLiteProfile *p = device->profile(0);
    fillProfile(p);
    p->setName("Mine");
    const QStringList args = p->keyArguments(33);
    p->setKeyDefinition(105, 1, &args);
    p->setNotifier(109, p->notifier(0));
    QVERIFY(p->hasNotifier(109));
    p->reset();
    QVERIFY(!p->hasNotifier(109));
    QCOMPARE(p->name(), QStringLiteral("Mine"));
    QVERIFY(p->isKeyDefault(33));
    QCOMPARE(p->keyArguments(33), args);
    QVERIFY(p->hotKey().isEmpty());
    QVERIFY(p->matchAP(0).isEmpty());
    QVERIFY(!p->hasNotifier(0));
    QVERIFY2(p->isKeyDefault(105), "the numeric-pad keys are reset as well");
}

void TestTolmLiteProfile::emptyProfileFileBytes()
{
    const QString path = rig->folder.filePath("Profile/TOLMEssential/empty.kt0");
    QVERIFY(device->profile(0)->exportProfile(path));
    const QByteArray bytes = rig->folder.read("Profile/TOLMEssential/empty.kt0");
    QByteArray expected(1, '\0');
    for (int k = 0; k < 102; ++k)
        expected += QByteArray(5, '\0');
    // Three applications and the hot key, none stored: null texts.
    for (int i = 0; i < 4; ++i)
        expected += be32(0xFFFFFFFF);
    QCOMPARE(bytes.left(expected.size()).toHex(' '), expected.toHex(' '));

    // Each notifier record: 7, then the values the settings object gives.
    const QByteArray record = emptyNotifierRecord();
    for (int k = 0; k < 102; ++k)
        QCOMPARE(bytes.mid(expected.size() + k * record.size(), record.size()).toHex(' '), record.toHex(' '));
    // Then the numeric-pad keys 102-111 in a part of their own: their count, key records and
    // notifier records.
    QByteArray numericPad(1, '\x0a');
    numericPad += QByteArray(10 * 5, '\0');
    for (int k = 0; k < 10; ++k)
        numericPad += record;
    QCOMPARE(bytes.size(), expected.size() + 102 * record.size() + numericPad.size());
    QCOMPARE(bytes.right(numericPad.size()).toHex(' '), numericPad.toHex(' '));
}

QByteArray TestTolmLiteProfile::emptyNotifierRecord() const
{
    QByteArray record = be32(7);
    const QString app = rig->folder.path() + '/';
    QByteArray appText;
    for (QChar c : app)
        appText += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode()));
    const QByteArray boolFalse = be32(QMetaType::Bool) + QByteArray(1, '\0') + QByteArray(1, '\0');
    const QByteArray intZero = be32(QMetaType::Int) + QByteArray(1, '\0') + be32(0);
    const QByteArray appPath = be32(QMetaType::QString) + QByteArray(1, '\0') + be32(quint32(appText.size())) + appText;
    record += boolFalse + appPath + intZero + boolFalse + boolFalse + appPath + intZero;
    return record;
}

QByteArray TestTolmLiteProfile::filledFile()
{
    fillProfile(device->profile(0));
    const QString path = rig->folder.filePath("Profile/TOLMEssential/good.kt0");
    if (!device->profile(0)->exportProfile(path))
        return {};
    return rig->folder.read("Profile/TOLMEssential/good.kt0");
}

void TestTolmLiteProfile::profileFileRoundTrip()
{
    TolmLiteProfile *p = device->profile(0);
    fillProfile(p);
    // The numeric-pad keys travel too.
    const QStringList numpad{"Macro/TOLMEssential/combo.ahk", "2", "1"};
    p->setKeyDefinition(109, 1, &numpad);
    p->setNotifier(111, p->notifier(0));
    const QString path = rig->folder.filePath("Profile/TOLMEssential/p.kt0");
    QVERIFY(p->exportProfile(path));
    const Settings before = rig->settingsSnapshot();

    p->reset();
    p->setName("Kept");
    QVERIFY(p->importProfile(path));
    Settings after = rig->settingsSnapshot();
    QCOMPARE(after.take("Profile0/name").toString(), QStringLiteral("Kept"));
    // Values that were missing before come back written with their defaults.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.contains(it.key()))
            QCOMPARE(it.value().toString(), before.value(it.key()).toString());
        else
            QVERIFY2(it.value().toString().isEmpty() || it.value().toString() == "0" || it.value().toString() == "false",
                     qPrintable(it.key() + "=" + it.value().toString()));
    }
    QCOMPARE(p->keyArguments(33), (QStringList{"Macro/TOLMEssential/combo.ahk", "1", "4"}));
    QCOMPARE(p->keyFunction(101), uchar(1));
    QCOMPARE(p->notifier(0).at(1).toString(), rig->folder.filePath("Sound/beep.wav"));
    QVERIFY(p->isTimerNotifierOn(0));
    QCOMPARE(p->hotKey(), QStringLiteral("Ctrl+Shift+K"));
    QCOMPARE(p->keyFunction(109), uchar(1));
    QCOMPARE(p->keyArguments(109), numpad);
    QVERIFY(p->isTimerNotifierOn(111));
    QCOMPARE(p->notifier(111), p->notifier(0));

    // Into another profile the hot key is refused: profile 0 holds it.
    QVERIFY(device->profile(3)->importProfile(path));
    QVERIFY(device->profile(3)->hotKey().isEmpty());
    QCOMPARE(device->profile(3)->matchAP(2), QStringLiteral("other.exe"));
}

void TestTolmLiteProfile::damagedProfileFileChangesNothing_data()
{
    QTest::addColumn<int>("cut");      // bytes kept of a good file, -1 for all
    QTest::addColumn<QByteArray>("tail"); // bytes put after them
    QTest::newRow("empty file") << 0 << QByteArray();
    QTest::newRow("format byte only") << 1 << QByteArray();
    QTest::newRow("inside the key records") << 300 << QByteArray();
    QTest::newRow("inside an argument text") << 520 << QByteArray();
    QTest::newRow("before the notifier records") << -2000 << QByteArray();
    QTest::newRow("last notifier value short") << -1 << QByteArray();
    QTest::newRow("argument count beyond any key") << 2 << QByteArray::fromHex("00ffffff") + QByteArray(600, 'x');
    QTest::newRow("text longer than the file") << 511 << QByteArray::fromHex("7ffffff0");
}

void TestTolmLiteProfile::damagedProfileFileChangesNothing()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    TolmLiteProfile *p = device->profile(0);
    fillProfile(p);
    const QString path = rig->folder.filePath("Profile/TOLMEssential/good.kt0");
    QVERIFY(p->exportProfile(path));
    QByteArray bytes = rig->folder.read("Profile/TOLMEssential/good.kt0");
    // Another state to import over, so a partial import shows.
    p->reset();
    const QString other = rig->macro("other.ahk", {"Send {b 1}"});
    QVERIFY(p->setMacroKey(0, other, 0, 1));
    const Settings before = rig->settingsSnapshot();

    // Cuts from the end count from the end of the first program's part.
    if (cut < 0)
        bytes.chop(emptyNumericPadPartSize() - cut);
    else
        bytes = bytes.left(cut);
    bytes += tail;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(!p->importProfile(buffer));
    QCOMPARE(rig->settingsSnapshot(), before);
    QVERIFY(!p->importProfile(rig->folder.filePath("Profile/TOLMEssential/none.kt0")));
}

void TestTolmLiteProfile::numericPadPartDamagedChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << "short";
    QTest::newRow("notifier records missing") << "notifiers";
    QTest::newRow("more keys than the layout has") << "more";
    QTest::newRow("a negative key count") << "negative";
}

void TestTolmLiteProfile::numericPadPartDamagedChangesNothing()
{
    QFETCH(QString, damage);
    QByteArray bytes = filledFile();
    QVERIFY(!bytes.isEmpty());
    const qsizetype partAt = bytes.size() - emptyNumericPadPartSize();
    QCOMPARE(bytes.at(partAt), char(10));
    if (damage == "short")
        bytes.chop(1);
    else if (damage == "notifiers")
        bytes.chop(10 * emptyNotifierRecord().size());
    else if (damage == "more")
        bytes[partAt] = char(11);
    else
        bytes[partAt] = char(-1);
    TolmLiteProfile *p = device->profile(0);
    p->reset();
    const Settings before = rig->settingsSnapshot();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString why;
    QVERIFY(!p->importProfile(buffer, &why));
    QCOMPARE(why, QStringLiteral("it is not a whole profile of this keyboard"));
    QCOMPARE(rig->settingsSnapshot(), before);
}

// A file of the keyboard's first program ends after the notifier records: it is taken whole,
// and the numeric-pad keys it says nothing of keep what they have.
void TestTolmLiteProfile::fileOfTheFirstProgramLeavesTheNumericPad()
{
    QByteArray bytes = filledFile();
    bytes.chop(emptyNumericPadPartSize());
    TolmLiteProfile *p = device->profile(0);
    p->reset();
    const QStringList numpad{"Macro/TOLMEssential/combo.ahk", "0", "1"};
    p->setKeyDefinition(110, 1, &numpad);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(p->importProfile(buffer));
    QCOMPARE(p->keyFunction(33), uchar(1));
    QCOMPARE(p->keyArguments(110), numpad);
}

void TestTolmLiteProfile::importTakesOnlyWhatThePageOffers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    const QString macro = QStringLiteral("the macro of key %1 is outside the program's macro folder");
    const QString sound = QStringLiteral("the sound of key %1 is outside the program's sound folder");
    const QString timer = QStringLiteral("the countdown of key %1 is outside the program's timer folder");
    const QString function = QStringLiteral("key %1 has a function this keyboard does not have");
    QTest::newRow("macro up and out of the program folder") << 33 << "macro" << "../../../../etc/passwd" << macro.arg(33);
    QTest::newRow("macro by an absolute path") << 33 << "macro" << "/etc/passwd" << macro.arg(33);
    QTest::newRow("macro in another folder of the program") << 33 << "macro" << "Sound/beep.wav" << macro.arg(33);
    QTest::newRow("macro out of the folder and back") << 33 << "macro" << "Macro/TOLMEssential/../../x.ahk"
                                                      << macro.arg(33);
    QTest::newRow("macro of a numeric-pad key") << 109 << "macro" << "../../outside.ahk" << macro.arg(109);
    QTest::newRow("sound outside the program folder") << 0 << "sound" << "outside" << sound.arg(0);
    QTest::newRow("sound in the timer folder") << 0 << "sound" << "Timer/t.txt" << sound.arg(0);
    QTest::newRow("sound through a link out of the sound folder") << 0 << "sound" << "Sound/link" << sound.arg(0);
    QTest::newRow("timer outside the program folder") << 0 << "timer" << "outside" << timer.arg(0);
    QTest::newRow("timer of a numeric-pad key") << 111 << "timer" << "outside" << timer.arg(111);
    QTest::newRow("function 255") << 7 << "function" << "255" << function.arg(7);
    QTest::newRow("function 2") << 101 << "function" << "2" << function.arg(101);
}

// A profile file may come from anywhere: it brings in only what the page itself can set, and a
// refused file changes nothing and says why.
void TestTolmLiteProfile::importTakesOnlyWhatThePageOffers()
{
    QFETCH(int, key);
    QFETCH(QString, what);
    QFETCH(QString, value);
    QFETCH(QString, why);
    TolmLiteProfile *p = device->profile(0);
    fillProfile(p);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath("secret.txt");
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(TimerFile::write(outside, TimerFile::defaults()));
    }
    QVERIFY(QFile::link(outside, rig->folder.filePath("Sound/link")));
    const QString file = value == "outside" ? outside : rig->folder.filePath(value);
    if (what == "macro") {
        const QStringList arguments{value, "0", "1"};
        p->setKeyDefinition(key, TolmLiteProfile::MacroFunction, &arguments);
    } else if (what == "function") {
        p->setKeyDefinition(key, uchar(value.toInt()));
    } else {
        QVariantList values = p->notifier(0);
        values[what == "sound" ? 1 : 5] = file;
        p->setNotifier(key, values);
        QCOMPARE(QDir::cleanPath(p->notifier(key).at(what == "sound" ? 1 : 5).toString()), QDir::cleanPath(file));
    }
    const QString path = rig->folder.filePath("Profile/TOLMEssential/hostile.kt0");
    QVERIFY(p->exportProfile(path));

    TolmLiteProfile *into = device->profile(2);
    const Settings before = rig->settingsSnapshot();
    QString refusal;
    QVERIFY(!into->importProfile(path, &refusal));
    QCOMPARE(refusal, why);
    QCOMPARE(rig->settingsSnapshot(), before);
}

void TestTolmLiteProfile::referencesFollowRenamedAndRemovedMacros()
{
    const QString a = rig->macro("a.ahk", {"Send {a 1}"});
    const QString b = rig->macro("b.ahk", {"Send {b 1}"});
    QVERIFY(device->profile(0)->setMacroKey(5, a, 0, 1));
    QVERIFY(device->profile(4)->setMacroKey(60, a, 1, 3));
    QVERIFY(device->profile(4)->setMacroKey(61, b, 0, 1));
    const QStringList beyond{"Macro/TOLMEssential/a.ahk", "0", "1"};
    device->profile(4)->setKeyDefinition(104, 1, &beyond);

    const QString renamed = rig->folder.filePath("Macro/TOLMEssential/renamed.ahk");
    QVERIFY(QFile::rename(a, renamed));
    device->renameMacroReferences(a, renamed);
    QCOMPARE(device->profile(0)->keyArguments(5).value(0), QStringLiteral("Macro/TOLMEssential/renamed.ahk"));
    QCOMPARE(device->profile(4)->keyArguments(60), (QStringList{"Macro/TOLMEssential/renamed.ahk", "1", "3"}));
    QCOMPARE(device->profile(4)->keyArguments(61).value(0), QStringLiteral("Macro/TOLMEssential/b.ahk"));
    QCOMPARE(device->profile(4)->keyArguments(104), (QStringList{"Macro/TOLMEssential/renamed.ahk", "0", "1"}));

    device->clearMacroReferences(renamed);
    QVERIFY(device->profile(0)->isKeyDefault(5));
    QVERIFY(device->profile(4)->isKeyDefault(60));
    QVERIFY(!device->profile(4)->isKeyDefault(61));
    QVERIFY(device->profile(4)->isKeyDefault(104));

    const Settings before = rig->settingsSnapshot();
    device->renameMacroReferences(rig->folder.filePath("Macro/TOLMEssential/none.ahk"), renamed);
    device->clearMacroReferences(rig->folder.filePath("Macro/TOLMEssential/none.ahk"));
    QCOMPARE(rig->settingsSnapshot(), before);
}

void TestTolmLiteProfile::recordedMacroText_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("skipMouse");
    QTest::addColumn<bool>("dropLast");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("keys only, no sleeps")
        << -1 << true << false
        << QStringList{"Send {a down}", "Send {a up}", "Send {b down}", "Send {b up}"};
    QTest::newRow("measured sleeps, clicks with moves, stop click dropped")
        << 0 << false << true
        << QStringList{"MouseMove, 100, 200", "Send {LButton down}", "MouseMove, 5, -3, 0, R", "Sleep, 40",
                       "Send {LButton up}", "Sleep, 10", "Send {a down}", "Sleep, 15", "Send {a up}",
                       "Sleep, 5", "Send {b down}", "Sleep, 5", "Send {b up}"};
    QTest::newRow("fixed sleeps")
        << 30 << true << true
        << QStringList{"Send {a down}", "Sleep, 30", "Send {a up}", "Sleep, 30", "Send {b down}", "Sleep, 30",
                       "Send {b up}"};
}

void TestTolmLiteProfile::recordedMacroText()
{
    QFETCH(int, delay);
    QFETCH(bool, skipMouse);
    QFETCH(bool, dropLast);
    QFETCH(QStringList, lines);
    QVERIFY(device->startMacroRecording());
    device->recordKeyState(0x01, true, 1000, {100, 200});
    device->recordKeyState(0x01, false, 1040, {105, 197});
    device->recordKeyState(0x41, true, 1050, {105, 197});
    device->recordKeyState(0xFC, true, 1055, {105, 197}); // no key name: skipped
    device->recordKeyState(0x41, false, 1065, {105, 197});
    device->recordKeyState(0x42, true, 1070, {105, 197});
    device->recordKeyState(0x42, false, 1075, {105, 197});
    device->recordKeyState(0x02, true, 1090, {0, 0});
    QCOMPARE(device->stopMacroRecording(delay, skipMouse, dropLast), lines);
    QVERIFY(!device->isRecording());
}

void TestTolmLiteProfile::secondRecordingIsRefused()
{
    QVERIFY(device->startMacroRecording());
    device->recordKeyState(0x41, true, 1, {});
    QVERIFY(!device->startMacroRecording());
    QCOMPARE(device->recordedKeyEvents().size(), 1);
}

QTEST_MAIN(TestTolmLiteProfile)
#include "tst_tolmliteprofile.moc"
