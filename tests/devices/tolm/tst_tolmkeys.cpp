#include "devices/tolm/tolmkeys.h"
#include "tests/devices/tolm/tolmrig.h"

#include <QTranslator>

// Key names, key texts and how a key's definition moves between the key table, the define
// keys and the 64-entry tables, checked on the simulated keyboard's tables.
class TestTolmKeys : public QObject
{
    Q_OBJECT
private slots:
    void tableSizes();
    void keyText_data();
    void keyText();
    void definitionText_data();
    void definitionText();
    void definitionTextFollowsTheLanguage();
    void blueprintOfUnchangedProfileIsHeaderOnly();
    void referencesResolvePerProfile();
    void indexesBeyondTablesAlert_data();
    void indexesBeyondTablesAlert();
    void sameDefinitionWritesNothing();
    void directKeyBecomesDefineKeyAndBack();
    void fullDefineKeysAreRefused();
    void refusedKeyTableKeepsTheKey();
    void gtKeyWritesOnlyItsProfile();
    void profileTableKeyWritesOnlyThatTable();
    void restoreDefaultKey();
    void startupNormalisation_data();
    void startupNormalisation();
};

void TestTolmKeys::tableSizes()
{
    QCOMPARE(TolmKeys::usageNames().size(), 128);
    QCOMPARE(TolmKeys::keyUsages().size(), 114);
    QCOMPARE(TolmKeys::functionNames().size(), 44);
    QCOMPARE(TolmKeys::usageNames().value(0x35), QStringLiteral("`"));
    QVERIFY(!TolmKeys::usageNames().contains(0xE7));
    QCOMPARE(TolmKeys::keyUsages().value(79), uchar(0));
}

void TestTolmKeys::keyText_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("both Ctrl bits") << 0x00110400u << QStringLiteral("Ctrl+A");
    QTest::newRow("Win alone") << 0x00080000u << QStringLiteral("Win");
    QTest::newRow("group member up") << 0x10000400u << QStringLiteral("UP");
    QTest::newRow("group member W") << 0x10000000u << QStringLiteral("W");
    QTest::newRow("all groups in order") << 0x00FF2800u << QStringLiteral("Win+Ctrl+Alt+Shift+Enter");
    QTest::newRow("right Shift and F1") << 0x00203A00u << QStringLiteral("Shift+F1");
    QTest::newRow("no name") << 0x0000E700u << QString();
    QTest::newRow("the backslash key as its cap") << 0x00003100u << QStringLiteral("\\");
}

void TestTolmKeys::keyText()
{
    QFETCH(uint, value);
    QFETCH(QString, text);
    QCOMPARE(TolmKeys::keyText(value), text);
}

void TestTolmKeys::definitionText_data()
{
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("run application of key 5") << 0x0D000105u << QStringList()
                                              << QStringLiteral("Launch: Run Application or File");
    QTest::newRow("profile 10") << 0x05000309u << QStringList() << QStringLiteral("Profile 10");
    QTest::newRow("disabled") << 0u << QStringList() << QStringLiteral("Disable");
    QTest::newRow("group member") << 0x10000300u << QStringList() << QStringLiteral("Disable");
    QTest::newRow("kind 6") << 0x06000100u << QStringList() << QStringLiteral("Disable");
    QTest::newRow("key with modifier") << 0x00020500u << QStringList() << QStringLiteral("Shift+B");
    QTest::newRow("macro with a file") << 0x0B802000u << QStringList{QStringLiteral("Macro/TOLM/My Macro.ahk")}
                                       << QStringLiteral("Macro: My Macro");
    QTest::newRow("macro without arguments") << 0x0B802000u << QStringList() << QStringLiteral("Macro");
}

void TestTolmKeys::definitionText()
{
    QFETCH(uint, definition);
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    TolmRig rig;
    rig.device->currentProfile()->setKeyArguments(40, arguments);
    QCOMPARE(rig.device->definitionText(definition, 40), text);
}

namespace {

// A language in which every text of the keyboard reads in capitals.
class CapitalsTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, "Tolm") == 0 ? QString::fromUtf8(source).toUpper() : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The window asks the device for its texts again when the language changes: function names and
// the fixed texts alike come in the new language.
void TestTolmKeys::definitionTextFollowsTheLanguage()
{
    TolmRig rig;
    QCOMPARE(rig.device->definitionText(0x05000100u, 40), QStringLiteral("Profile Up"));
    CapitalsTranslator capitals;
    QVERIFY(QCoreApplication::installTranslator(&capitals));
    rig.device->retranslate();
    const QString function = rig.device->definitionText(0x05000100u, 40);
    const QString disabled = rig.device->definitionText(0u, 40);
    QCoreApplication::removeTranslator(&capitals);
    QCOMPARE(function, QStringLiteral("PROFILE UP"));
    QCOMPARE(disabled, QStringLiteral("DISABLE"));
    rig.device->retranslate();
    QCOMPARE(rig.device->definitionText(0x05000100u, 40), QStringLiteral("Profile Up"));
}

void TestTolmKeys::blueprintOfUnchangedProfileIsHeaderOnly()
{
    TolmRig rig(0xB409, [](SimTolm &sim) { sim.setActiveProfile(2); });
    // Key 14 holds the download macro, its default.
    const QString text = rig.device->blueprintText();
    QVERIFY2(text.startsWith(QStringLiteral("Profile 3: Profile 3\n\n")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral(":\n    ")), 0);
    QVERIFY(!text.contains(QStringLiteral("T6:")));
}

void TestTolmKeys::referencesResolvePerProfile()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setKeyEntry(20, 0x0E030500);
        sim.setKeyEntry(21, 0x0E030500);
        for (int p = 0; p < 10; ++p)
            sim.setDefineKey(p, 5, 0x00000400u + uint(p) * 0x100);
    });
    QCOMPARE(TolmKeys::value(rig.profile(7)->keyDefinition(20)), 0x00000B00u);
    QCOMPARE(TolmKeys::value(rig.profile(0)->keyDefinition(20)), 0x00000400u);
    QVERIFY(rig.profile(3)->isDefineKey(20));
    QVERIFY(rig.profile(0)->isDefineKey(20));
    QCOMPARE(TolmKeys::value(rig.profile(4)->keyDefinition(1)), 0x00001E00u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::indexesBeyondTablesAlert_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("key 160") << 160 << 0u << QStringLiteral("6|alert tolm 719|||");
    QTest::newRow("define key 32") << 30 << 0x0E032000u << QStringLiteral("6|alert tolm 728|||");
    QTest::newRow("64-entry 64") << 30 << 0x0E014000u << QStringLiteral("6|alert tolm 735|||");
}

void TestTolmKeys::indexesBeyondTablesAlert()
{
    QFETCH(int, key);
    QFETCH(quint32, entry);
    QFETCH(QString, message);
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        if (entry)
            sim.setKeyEntry(key, entry);
    });
    rig.shell.messages.clear();
    const uchar *d = rig.profile(0)->keyDefinition(key);
    QVERIFY(d);
    QCOMPARE(rig.shell.messages, QStringList{message});
    // A change of such a key touches no table.
    rig.sim->clearLog();
    rig.shell.messages.clear();
    rig.profile(0)->setKeyDefinition(uchar(qMin(key, 255)), 0x00000400u);
    QVERIFY(rig.sim->writeCommands().isEmpty());
    QCOMPARE(rig.shell.messages.size(), 1);
}

void TestTolmKeys::sameDefinitionWritesNothing()
{
    TolmRig rig;
    rig.sim->clearLog();
    rig.profile(3)->setKeyDefinition(16, 0x00002B00u);
    QVERIFY(rig.sim->commands().isEmpty());
    QVERIFY(rig.device->usedDefineKeys().size() == 9);
}

void TestTolmKeys::directKeyBecomesDefineKeyAndBack()
{
    TolmRig rig;
    rig.sim->clearLog();
    QStringList args{QStringLiteral("x")};
    const uchar *where = rig.profile(3)->setKeyDefinition(16, 0x00000400u, &args);
    QCOMPARE(TolmKeys::value(where), 0x00000400u);
    QCOMPARE(rig.sim->keyEntry(16), 0x0E031F00u);
    for (int p = 0; p < 10; ++p)
        QCOMPARE(rig.sim->defineKey(p, 31), p == 3 ? 0x00000400u : 0x00002B00u);
    QList<quint8> expected(10, 0x0D);
    expected.append(0x0C);
    QCOMPARE(rig.sim->writeCommands(), expected);
    QCOMPARE(rig.profile(3)->keyArguments(16), args);
    QCOMPARE(TolmKeys::value(rig.profile(5)->keyDefinition(16)), 0x00002B00u);
    QVERIFY(rig.device->usedDefineKeys().contains(31));

    // Back to what the others have: every profile agrees, the key leaves its define key.
    rig.sim->clearLog();
    rig.profile(3)->setKeyDefinition(16, 0x00002B00u);
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x0C});
    QCOMPARE(rig.sim->keyEntry(16), 0x00002B00u);
    QVERIFY(!rig.device->usedDefineKeys().contains(31));
    // The next direct key takes slot 31 again.
    rig.profile(1)->setKeyDefinition(17, 0x00000500u);
    QCOMPARE(rig.sim->keyEntry(17), 0x0E031F00u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::fullDefineKeysAreRefused()
{
    // The factory G and T keys use nine define keys; 23 more keys fill all 32.
    TolmRig rig(0xB409, [](SimTolm &sim) {
        for (int i = 0; i < 23; ++i) {
            sim.setKeyEntry(16 + i, 0x0E030000u | uint(9 + i) << 8);
            // Different in every profile, so that start-up keeps them.
            for (int p = 0; p < 10; ++p)
                sim.setDefineKey(p, 9 + i, 0x00000400u + uint(p) * 0x100);
        }
    });
    QCOMPARE(rig.device->usedDefineKeys().size(), 32);
    rig.sim->clearLog();
    QStringList args{QStringLiteral("kept out")};
    // Refused: no place to name, and the key keeps its definition.
    QCOMPARE(rig.profile(2)->setKeyDefinition(80, 0x00000400u, &args), nullptr);
    QCOMPARE(TolmKeys::value(rig.profile(2)->keyDefinition(80)), 0x00002C00u);
    QVERIFY(rig.sim->commands().isEmpty());
    QCOMPARE(rig.sim->keyEntry(80), 0x00002C00u);
    QVERIFY(rig.profile(2)->keyArguments(80).isEmpty());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::refusedKeyTableKeepsTheKey()
{
    TolmRig rig;
    QList<quint32> defineKeys;
    for (int p = 0; p < 10; ++p)
        defineKeys << rig.sim->defineKey(p, 31);
    rig.sim->clearLog();
    // Every profile takes its define key, then the key table that names it is refused.
    rig.sim->refuseCommand(0x0C);
    QStringList args{QStringLiteral("x")};
    QCOMPARE(rig.profile(3)->setKeyDefinition(16, 0x00000400u, &args), nullptr);
    QCOMPARE(TolmKeys::value(rig.profile(3)->keyDefinition(16)), 0x00002B00u);
    QCOMPARE(rig.sim->keyEntry(16), 0x00002B00u);
    QVERIFY(!rig.device->usedDefineKeys().contains(31));
    QVERIFY(rig.profile(3)->keyArguments(16).isEmpty());
    // The define keys written before the refusal are written back.
    for (int p = 0; p < 10; ++p) {
        QCOMPARE(rig.sim->defineKey(p, 31), defineKeys.at(p));
        QCOMPARE(TolmKeys::value(rig.profile(p)->defineKeys() + 31 * 4), defineKeys.at(p));
    }
    uchar wanted[4];
    TolmKeys::store(0x00000400u, wanted);
    QVERIFY(rig.profile(3)->keptText(16, wanted).contains(QLatin1String("did not take")));
}

void TestTolmKeys::gtKeyWritesOnlyItsProfile()
{
    TolmRig rig;
    rig.sim->clearLog();
    // G1 (key 6) keeps its define key even when every profile agrees.
    for (int p = 0; p < 10; ++p)
        rig.profile(p)->setKeyDefinition(6, 0x00000600u);
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>(10, 0x0D));
    QCOMPARE(rig.sim->keyEntry(6), 0x0E030000u);
    QCOMPARE(rig.sim->defineKey(9, 0), 0x00000600u);
    const QList<QByteArray> cmds = rig.sim->commands();
    for (int p = 0; p < 10; ++p)
        QCOMPARE(int(quint8(cmds.at(p).at(2))), p);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::profileTableKeyWritesOnlyThatTable()
{
    TolmRig rig;
    rig.sim->clearLog();
    rig.profile(8)->setKeyDefinition(2, 0x0300CD00u);
    QCOMPARE(rig.sim->commands().size(), 1);
    QCOMPARE(rig.sim->commands().first(), TolmCommands::writeProfileKeyTable(8));
    QCOMPARE(rig.sim->profile(8).profileKeys.mid(4, 4), hexBytes("03 00 CD 00"));
    QCOMPARE(rig.sim->profile(7).profileKeys.mid(4, 4), hexBytes("00 00 1F 00"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::restoreDefaultKey()
{
    TolmRig rig(0xB409, [](SimTolm &sim) { sim.profile(5).profileKeys.replace(0, 4, hexBytes("00 00 04 00")); });
    QVERIFY(!rig.profile(5)->isDefaultKey(1));
    QVERIFY(rig.profile(4)->isDefaultKey(1));
    rig.sim->clearLog();
    rig.profile(5)->restoreDefaultKey(1);
    QCOMPARE(rig.sim->profile(5).profileKeys.mid(0, 4), hexBytes("00 00 1E 00"));
    QVERIFY(rig.profile(5)->isDefaultKey(1));
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x0E});
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmKeys::startupNormalisation_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<bool>("agreeingDefineKey"); // every profile's slot 20 holds 00 00 15 00
    QTest::addColumn<quint32>("expectedEntry");
    QTest::addColumn<int>("defineKeyWrites");
    QTest::addColumn<int>("keyTableWrites");
    QTest::newRow("factory state") << -1 << 0u << false << 0u << 0 << 0;
    QTest::newRow("G1 direct takes slot 0") << 6 << 0x00003A00u << false << 0x0E030000u << 10 << 1;
    QTest::newRow("T6 direct, its slot taken, takes slot 9") << 14 << 0x00003B00u << false << 0x0E030900u << 10 << 1;
    QTest::newRow("agreeing define key is inlined") << 20 << 0x0E031400u << true << 0x00001500u << 0 << 1;
    QTest::newRow("differing define key stays") << 20 << 0x0E031400u << false << 0x0E031400u << 0 << 0;
}

void TestTolmKeys::startupNormalisation()
{
    QFETCH(int, key);
    QFETCH(quint32, entry);
    QFETCH(bool, agreeingDefineKey);
    QFETCH(quint32, expectedEntry);
    QFETCH(int, defineKeyWrites);
    QFETCH(int, keyTableWrites);
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        if (key >= 0)
            sim.setKeyEntry(key, entry);
        for (int p = 0; p < 10; ++p)
            sim.setDefineKey(p, 20, agreeingDefineKey ? 0x00001500u : 0x00001500u + uint(p));
    });
    const QList<quint8> writes = rig.sim->writeCommands();
    QCOMPARE(int(writes.count(0x0D)), defineKeyWrites);
    QCOMPARE(int(writes.count(0x0C)), keyTableWrites);
    if (key >= 0)
        QCOMPARE(rig.sim->keyEntry(key), expectedEntry);
    if (key == 6 || key == 14) {
        const int slot = int((expectedEntry >> 8) & 0xFF);
        for (int p = 0; p < 10; ++p)
            QCOMPARE(rig.sim->defineKey(p, slot), entry);
    }
    TOLM_VERIFY_PROTOCOL(rig);
}

QTEST_MAIN(TestTolmKeys)
#include "tst_tolmkeys.moc"
