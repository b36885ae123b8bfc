#include "framework/keynames.h"

#include <QSet>
#include <QTest>

class TestKeyNames : public QObject
{
    Q_OBJECT
private slots:
    void constantsAreTheMacroVocabulary();
    void virtualKeyNames_data();
    void virtualKeyNames();
    void codesWithoutName_data();
    void codesWithoutName();
    void namesNeverProducedFromAVirtualKey();
    void hidUsageNames_data();
    void hidUsageNames();
    void hidUsageNamesOutsideTheConstants();
};

void TestKeyNames::constantsAreTheMacroVocabulary()
{
    const QStringList &names = keyNameConstants();
    QCOMPARE(names.size(), 153);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 153);
    QCOMPARE(names.first(), QStringLiteral("Space"));
    QCOMPARE(names.last(), QStringLiteral("WakeUp"));
    QCOMPARE(KEY_GRAVE, QString(QChar(0x60)));
    QCOMPARE(KEY_BACKSLASH.size(), 1);
    QCOMPARE(KEY_BACKSLASH.at(0), QChar(u'\\'));
    QCOMPARE(KEY_EUROPE2, QStringLiteral("Europe2"));
    QCOMPARE(KEY_A, QStringLiteral("a"));
    QCOMPARE(KEY_MEDIA_PLAY_PAUSE, QStringLiteral("Media_Play_Pause"));
}

namespace {

// The conversion as a table of (first code, names for consecutive codes).
struct Run
{
    uint first;
    QStringList names;
};

QList<Run> namedRuns()
{
    QStringList digits, letters, numpad, fkeys;
    for (int i = 0; i <= 9; ++i)
        digits << QString::number(i);
    for (char c = 'a'; c <= 'z'; ++c)
        letters << QString(QChar(c));
    for (int i = 0; i <= 9; ++i)
        numpad << QStringLiteral("Numpad%1").arg(i);
    for (int i = 1; i <= 24; ++i)
        fkeys << QStringLiteral("F%1").arg(i);
    return {
        { 0x01, { "LButton", "RButton" } },
        { 0x04, { "MButton", "XButton1", "XButton2" } },
        { 0x08, { "BS", "Tab" } },
        { 0x0C, { "Clear", "Enter" } },
        { 0x13, { "Pause", "CapsLock" } },
        { 0x1B, { "Esc" } },
        { 0x20, { "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down" } },
        { 0x2C, { "PrintScreen", "Ins", "Del", "Help" } },
        { 0x30, digits },
        { 0x41, letters },
        { 0x5B, { "LWin", "RWin", "AppsKey" } },
        { 0x5F, { "Sleep" } },
        { 0x60, numpad },
        { 0x6A, { "NumpadMult", "NumpadAdd" } },
        { 0x6D, { "NumpadSub", "NumpadDot", "NumpadDiv" } },
        { 0x70, fkeys },
        { 0x90, { "NumLock", "ScrollLock" } },
        { 0xA0, { "LShift", "RShift", "LCtrl", "RCtrl", "LAlt", "RAlt" } },
        { 0xA6, { "Browser_Back", "Browser_Forward", "Browser_Refresh", "Browser_Stop",
                  "Browser_Search", "Browser_Favorites", "Browser_Home", "Volume_Mute",
                  "Volume_Down", "Volume_Up", "Media_Next", "Media_Prev", "Media_Stop",
                  "Media_Play_Pause", "Launch_Mail", "Launch_Media", "Launch_App1", "Launch_App2" } },
        { 0xBA, { ";", "=", ",", "-", ".", "/", "`" } }, // the grave accent is 0xC0
        { 0xDB, { "[", "\\", "]", "'" } },
    };
}

QMap<uint, QString> namedCodes()
{
    QMap<uint, QString> codes;
    for (const Run &run : namedRuns()) {
        for (int i = 0; i < run.names.size(); ++i)
            codes.insert(run.first + uint(i), run.names.at(i));
    }
    return codes;
}

} // namespace

void TestKeyNames::virtualKeyNames_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("name");
    const QMap<uint, QString> codes = namedCodes();
    QCOMPARE(codes.size(), 141);
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        QTest::addRow("0x%02X %s", it.key(), qPrintable(it.value())) << it.key() << it.value();
}

void TestKeyNames::virtualKeyNames()
{
    QFETCH(uint, code);
    QFETCH(QString, name);
    QCOMPARE(macroKeyName(code), name);
    QVERIFY(keyNameConstants().contains(name));
}

void TestKeyNames::codesWithoutName_data()
{
    QTest::addColumn<uint>("code");
    const QMap<uint, QString> codes = namedCodes();
    for (uint code = 0; code <= 0x1FF; ++code) {
        if (!codes.contains(code))
            QTest::addRow("0x%02X", code) << code;
    }
    QTest::newRow("largest code") << 0xFFFFFFFFu;
}

void TestKeyNames::codesWithoutName()
{
    QFETCH(uint, code);
    QCOMPARE(macroKeyName(code), QString());
}

void TestKeyNames::namesNeverProducedFromAVirtualKey()
{
    QSet<QString> produced;
    for (uint code = 0; code < 0x100; ++code) {
        const QString name = macroKeyName(code);
        if (!name.isEmpty())
            produced.insert(name);
    }
    QCOMPARE(produced.size(), 141);
    QSet<QString> never;
    for (const QString &name : keyNameConstants()) {
        if (!produced.contains(name))
            never.insert(name);
    }
    const QSet<QString> expected = { "NumpadEnter", "Win", "Ctrl", "Shift", "Alt", "WheelDown",
                                     "WheelUp", "WheelLeft", "WheelRight", "Europe2", "Power",
                                     "WakeUp" };
    QCOMPARE(never, expected);
    QCOMPARE(macroKeyName(0x41), QStringLiteral("a"));
}

void TestKeyNames::hidUsageNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("usage 0x04 a") << 0 << "a";
    QTest::newRow("usage 0x1D z") << 25 << "z";
    QTest::newRow("usage 0x1E 1") << 26 << "1";
    QTest::newRow("usage 0x27 0") << 35 << "0";
    QTest::newRow("usage 0x28 Enter") << 36 << "Enter";
    QTest::newRow("usage 0x31 backslash") << 45 << "\\";
    QTest::newRow("usage 0x32 Europe 1") << 46 << "Europe 1";
    QTest::newRow("usage 0x35 grave") << 49 << "`";
    QTest::newRow("usage 0x39 CapsLock") << 53 << "CapsLock";
    QTest::newRow("usage 0x45 F12") << 65 << "F12";
    QTest::newRow("usage 0x46 PrintScreen") << 66 << "PrintScreen";
    QTest::newRow("usage 0x53 NumLock") << 79 << "NumLock";
    QTest::newRow("usage 0x58 NumpadEnter") << 84 << "NumpadEnter";
    QTest::newRow("usage 0x59 Numpad1") << 85 << "Numpad1";
    QTest::newRow("usage 0x62 Numpad0") << 94 << "Numpad0";
    QTest::newRow("usage 0x63 NumpadDot") << 95 << "NumpadDot";
    QTest::newRow("usage 0x64 Europe 2") << 96 << "Europe 2";
    QTest::newRow("usage 0x65 AppsKey") << 97 << "AppsKey";
    QTest::newRow("usage 0x66 Keyboard Power") << 98 << "Keyboard Power";
    QTest::newRow("usage 0x67 =(Keypad)") << 99 << "=(Keypad)";
    QTest::newRow("usage 0x68 F13") << 100 << "F13";
    QTest::newRow("usage 0x73 F24") << 111 << "F24";
    QTest::newRow("usage 0xE0 LCtrl") << 112 << "LCtrl";
    QTest::newRow("usage 0xE7 RWin") << 119 << "RWin";
    QTest::newRow("LButton") << 120 << "LButton";
    QTest::newRow("XButton2") << 124 << "XButton2";
}

void TestKeyNames::hidUsageNames()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(hidUsageKeyNames().size(), HidUsageKeyNameCount);
    QCOMPARE(hidUsageKeyNames().at(index), name);
}

void TestKeyNames::hidUsageNamesOutsideTheConstants()
{
    QStringList outside;
    for (const QString &name : hidUsageKeyNames()) {
        if (!keyNameConstants().contains(name))
            outside << name;
    }
    QCOMPARE(outside, QStringList({ "Europe 1", "Europe 2", "Keyboard Power", "=(Keypad)" }));
    const QStringList &names = hidUsageKeyNames();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), HidUsageKeyNameCount);
}

QTEST_GUILESS_MAIN(TestKeyNames)
#include "tst_keynames.moc"
