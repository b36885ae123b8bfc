#include "framework/settingscheck.h"
#include "tests/app/faultroads.h"

#include <QDirIterator>
#include <QTest>

using namespace FaultRoads;
using SettingsCheck::Rule;

// Settings files edited by hand, on every family: each key a family keeps is named with its type
// and range, and a value of the wrong type, out of range, huge or empty is set back by the next
// start, written right and told once, with the program's own settings.ini alongside; keys of
// nobody's are kept.
class TestSettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void init() { SettingsCheck::takeNoted(); }
    void setBack_data();
    void setBack();
    void languageKeptWithoutList_data();
    void languageKeptWithoutList();
};

namespace {

using RulesOf = QList<Rule> (*)();

// Which rules each family's file is checked with: a family of the road tables without a row
// here fails.
QMap<QString, RulesOf> familyFileRules()
{
    return {
        {QStringLiteral("Drask"), &Drask::settingsRules},
        {QStringLiteral("Vellin Lite"), &VellinLite::settingsRules},
        {QStringLiteral("Tolm"), &Tolm::settingsRules},
        {QStringLiteral("Tolm Essential"), &TolmLite::settingsRules},
        {QStringLiteral("Quaril Lite"), &QuarilLite::settingsRules},
        {QStringLiteral("Quaril N5"), &QuarilLite::settingsRules},
        {QStringLiteral("Quaril RGB"), &QuarilRGB::settingsRules},
        {QStringLiteral("Quaril R7 RGB"), &QuarilRGB::settingsRules},
        {QStringLiteral("Korvo R7 RGB"), &KorvoRGB::settingsRules},
        {QStringLiteral("Korvo Q7 RGB"), &KorvoRGBQ7::settingsRules},
    };
}

QList<Rule> programRules(const Widget &program)
{
    return Widget::settingsRules(int(program.hints.size()));
}

// The device's own file, in its folder under Settings.
QString deviceFile()
{
    QStringList files;
    QDirIterator it(ProgramFolder::path() + QStringLiteral("/Settings"), {QStringLiteral("*.ini")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != QLatin1String("settings.ini"))
            files << path;
    }
    return files.size() == 1 ? files.constFirst() : QString();
}

// The keys of a file no rule names.
QStringList unnamed(const QString &path, const QList<Rule> &rules)
{
    QStringList keys;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        if (!SettingsCheck::ruleFor(rules, key))
            keys << key;
    }
    return keys;
}

// One key a rule names ('#' as 0), and a bad value of its kind; none for texts.
QString sampleKey(const Rule &rule)
{
    QString key = rule.key;
    return key.replace(QLatin1Char('#'), QLatin1Char('0'));
}

enum class Bad { WrongType, OutOfRange, Huge, Empty };

std::optional<QString> badValue(const Rule &rule, Bad bad)
{
    if (rule.kind == SettingsCheck::Kind::Text)
        return std::nullopt;
    switch (bad) {
    case Bad::WrongType: return QStringLiteral("notanumber");
    case Bad::OutOfRange:
        return rule.kind == SettingsCheck::Kind::Truth ? QStringLiteral("2") : QString::number(rule.most + 1);
    case Bad::Huge: return QStringLiteral("999999999999999");
    case Bad::Empty: return QString();
    }
    return std::nullopt;
}

// Writes a bad value under every key the rules name; gives the keys.
QStringList spoil(QSettings &file, const QList<Rule> &rules, Bad bad)
{
    QStringList keys;
    for (const Rule &rule : rules) {
        const std::optional<QString> value = badValue(rule, bad);
        if (!value)
            continue;
        file.setValue(sampleKey(rule), *value);
        keys << sampleKey(rule);
    }
    file.setValue(QStringLiteral("Nobody/index"), QStringLiteral("banana"));
    file.sync();
    return keys;
}

// The keys whose value in the file is not what the device holds (held) or else the default (a key
// the program removed is not read).
QStringList stillBad(const QString &path, const QList<Rule> &rules, const QStringList &keys,
                     const QMap<QString, QString> &held = {})
{
    QStringList bad;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &key : keys) {
        if (!file.contains(key))
            continue;
        const Rule *rule = SettingsCheck::ruleFor(rules, key);
        const QString right = held.value(key, rule->fallback.toString());
        if (!SettingsCheck::fits(*rule, file.value(key)) || file.value(key).toString() != right)
            bad << key + QLatin1Char('=') + file.value(key).toString();
    }
    return bad;
}

// The set-back notices asked since the question numbered first, one a line.
QString setBackNotices(int first)
{
    QStringList texts;
    for (int i = first; i < MsgBox::history().size(); ++i) {
        if (MsgBox::history().at(i).message.contains(QLatin1String("set back")))
            texts << MsgBox::history().at(i).message;
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace

void TestSettingsFiles::setBack_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("bad");
    const QMap<QString, FaultFamily> all = faultFamilies();
    const std::pair<Bad, const char *> kinds[] = {
        {Bad::WrongType, "wrong type"}, {Bad::OutOfRange, "out of range"}, {Bad::Huge, "huge"}, {Bad::Empty, "empty"}};
    for (const auto &[bad, name] : kinds) {
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QTest::addRow("%s: %s", name, qPrintable(it.key())) << it.key() << int(bad);
    }
}

void TestSettingsFiles::setBack()
{
    QFETCH(QString, family);
    QFETCH(int, bad);
    QVERIFY2(familyFileRules().contains(family), "the family's settings file is checked with no rules");
    const QList<Rule> rules = familyFileRules().value(family)();
    FaultRoadRun run(faultFamilies().value(family), DeviceFault::None);
    QVERIFY(run.open());
    // The pages' first look and the files written from the event loop.
    QTest::qWait(100);
    ProgramFolder::settings()->sync();
    const QString path = deviceFile();
    QVERIFY2(!path.isEmpty(), "no settings file of the device");
    const QList<Rule> ownRules = programRules(*run.w.shell);
    // Every key the program wrote is named, with its type and range.
    const QStringList device = unnamed(path, rules);
    QVERIFY2(device.isEmpty(), qPrintable(QStringLiteral("keys no rule names: ") + device.join(QLatin1String(", "))));
    const QStringList program = unnamed(ProgramFolder::settingsFilePath(), ownRules);
    QVERIFY2(program.isEmpty(), qPrintable(QStringLiteral("settings.ini keys no rule names: ")
                                           + program.join(QLatin1String(", "))));
    // The program quits; the user edits both files.
    run.w.shell.reset();
    QStringList deviceKeys;
    {
        QSettings file(path, QSettings::IniFormat);
        deviceKeys = spoil(file, rules, Bad(bad));
    }
    QStringList programKeys = spoil(*ProgramFolder::settings(), ownRules, Bad(bad));
    // Written by every start before anything reads them.
    programKeys.removeIf([](const QString &k) { return k.startsWith(QLatin1String("locale/")); });
    SettingsCheck::takeNoted();
    const int asked = MsgBox::history().size();

    QVERIFY(run.restart());
    const QString deviceName = QFileInfo(path).fileName();
    // Told from the event loop: settings.ini as the window comes up, the device's file once it is met.
    QTRY_VERIFY_WITH_TIMEOUT(setBackNotices(asked).contains(deviceName + QStringLiteral(": ")), 5000);
    const QStringList deviceLeft = stillBad(path, rules, deviceKeys);
    QVERIFY2(deviceLeft.isEmpty(), qPrintable(QStringLiteral("kept: ") + deviceLeft.join(QLatin1String(", "))));
    ProgramFolder::settings()->sync();
    // A language that does not read is the system's.
    const QMap<QString, QString> programHeld{
        {QStringLiteral("ddlExplainLanguage/index"), QString::number(run.w.shell->languageIndex())}};
    const QStringList programLeft = stillBad(ProgramFolder::settingsFilePath(), ownRules, programKeys, programHeld);
    QVERIFY2(programLeft.isEmpty(), qPrintable(QStringLiteral("kept: ") + programLeft.join(QLatin1String(", "))));
    // Nobody's keys stay as the user wrote them.
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Nobody/index")).toString(),
             QStringLiteral("banana"));
    QCOMPARE(ProgramFolder::settings()->value(QStringLiteral("Nobody/index")).toString(), QStringLiteral("banana"));

    // Each key told once, under its file's name.
    const QString all = setBackNotices(asked);
    const auto toldTimes = [&](const QString &entry) {
        int n = 0;
        for (const QString &t : all.split(QLatin1Char('\n'))) {
            const QStringList parts = t.mid(t.indexOf(QLatin1String(": ")) + 2).chopped(1).split(QStringLiteral("; "));
            n += int(parts.count(entry));
        }
        return n;
    };
    for (const QString &key : std::as_const(deviceKeys))
        QVERIFY2(toldTimes(deviceName + QStringLiteral(": ") + key) == 1, qPrintable(key + QStringLiteral(" in: ") + all));
    for (const QString &key : std::as_const(programKeys))
        QVERIFY2(toldTimes(QStringLiteral("settings.ini: ") + key) == 1, qPrintable(key + QStringLiteral(" in: ") + all));
    QVERIFY2(!all.contains(QLatin1String("Nobody/index")), qPrintable(all));

    if (Bad(bad) != Bad::WrongType)
        return;
    // Written right: the next start has nothing to tell.
    const int before = MsgBox::history().size();
    QVERIFY(run.restart());
    QTest::qWait(200);
    for (int i = before; i < MsgBox::history().size(); ++i)
        QVERIFY2(!MsgBox::history().at(i).message.contains(QLatin1String("set back")),
                 qPrintable(MsgBox::history().at(i).message));
}

void TestSettingsFiles::languageKeptWithoutList_data()
{
    QTest::addColumn<int>("languages");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("kept");
    QTest::addRow("in the list") << 3 << "2" << true;
    QTest::addRow("past the list") << 3 << "3" << false;
    QTest::addRow("no list read: kept") << 0 << "5" << true;
    QTest::addRow("no list read, no number") << 0 << "English" << false;
}

// A language list that did not read must not cost the user the stored choice.
void TestSettingsFiles::languageKeptWithoutList()
{
    QFETCH(int, languages);
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    const QList<Rule> rules = Widget::settingsRules(languages);
    const Rule *rule = SettingsCheck::ruleFor(rules, QStringLiteral("ddlExplainLanguage/index"));
    QVERIFY(rule);
    QCOMPARE(SettingsCheck::fits(*rule, stored), kept);
}

QTEST_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
