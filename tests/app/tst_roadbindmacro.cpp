#include "tests/app/macroroads.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The macro files a key is never given: what each holds.
enum class Unplayable { Empty, Binary, ProfileFile, UnknownKeysOnly, PausesOnly, NumberTooLarge };

QByteArray unplayableBytes(Unplayable kind, const QString &profileFile)
{
    switch (kind) {
    case Unplayable::Empty:
        return QByteArray();
    case Unplayable::Binary: {
        QRandomGenerator random(20);
        QByteArray bytes(4096, '\0');
        for (char &b : bytes)
            b = char(random.bounded(256));
        bytes[0] = 'M'; // no byte-order mark
        return bytes;
    }
    case Unplayable::ProfileFile: {
        QFile file(profileFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    case Unplayable::UnknownKeysOnly:
        return Macro::encodeMacroText({QStringLiteral("Send {Nosuchkey down}"), QStringLiteral("Sleep, 50"),
                                       QStringLiteral("Send {Nosuchkey up}")});
    case Unplayable::PausesOnly:
        return Macro::encodeMacroText({QStringLiteral("Sleep, 50"), QStringLiteral("Sleep, 500")});
    case Unplayable::NumberTooLarge:
        // Without that line the rest fits any device: the reason is the number, not the space.
        return Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"),
                                       QStringLiteral("Sleep, 99999999999999999999"), QStringLiteral("Send {a up}"),
                                       QStringLiteral("Sleep, 20")});
    }
    return QByteArray();
}

} // namespace

// Binding a macro file to a key, on every family, with the device failing under it: an operation whose write did not
// reach the device answers false, the program's copy and its settings files stay as the device
// has them, and the page says what failed.
class TestRoadBindMacro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        FaultRoads::MacroRoad::printSummary();
    }
    void failedWriteIsSaid_data()
    {
        FaultRoads::addRoadRows({{FaultRoads::FaultRoad::BindMacro, "bind a macro"}});
    }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
    // The same under every cut of the reports the bind sends, and after a new start.
    void everyCutEndsAsTheDevice_data()
    {
        FaultRoads::MacroRoad::addRows({{FaultRoads::FaultRoad::BindMacro, "bind a macro"}});
    }
    void everyCutEndsAsTheDevice() { FaultRoads::MacroRoad::check(); }

    // A file of nothing the device plays, or with a number too large for its command, is
    // refused with the reason before anything reaches the device: the key keeps its function
    // on the device, on the page and in the settings.
    void unplayableFileIsRefused_data();
    void unplayableFileIsRefused();
};

void TestRoadBindMacro::unplayableFileIsRefused_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    const std::pair<Unplayable, const char *> kinds[] = {
        {Unplayable::Empty, "empty file"},
        {Unplayable::Binary, "4 KB of binary"},
        {Unplayable::ProfileFile, "a profile file"},
        {Unplayable::UnknownKeysOnly, "unknown keys only"},
        {Unplayable::PausesOnly, "pauses only"},
        {Unplayable::NumberTooLarge, "a number too large"},
    };
    const QStringList mice{QStringLiteral("Drask"), QStringLiteral("Vellin Lite"), QStringLiteral("Korvo R7 RGB"),
                           QStringLiteral("Korvo Q7 RGB")};
    const QMap<QString, FaultRoads::FaultFamily> all = FaultRoads::faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QString player = mice.contains(it.key()) ? QStringLiteral("mouse") : QStringLiteral("keyboard");
        for (const auto &[kind, name] : kinds) {
            const QString reason = kind == Unplayable::NumberTooLarge
                ? QStringLiteral("odd.ahk, line 3: the number is too large; the key keeps its function.")
                : QStringLiteral("odd.ahk holds no key or button the %1 can play; the key keeps its function.").arg(player);
            QTest::addRow("%s: %s", qPrintable(it.key()), name) << it.key() << int(kind) << reason;
        }
    }
}

void TestRoadBindMacro::unplayableFileIsRefused()
{
    QFETCH(QString, family);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    const FaultRoads::FaultFamily f = FaultRoads::faultFamilies().value(family);
    FaultRoads::FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    QString profileFile;
    if (Unplayable(kind) == Unplayable::ProfileFile) {
        profileFile = ProfileDialogs::exportWithProposedName(*run.page, run.dialogs, 0);
        QVERIFY(!profileFile.isEmpty());
    }
    QString file = run.macroFile(QStringLiteral("odd.ahk"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(unplayableBytes(Unplayable(kind), profileFile));
    out.close();

    run.before = run.state();
    run.arm();
    const std::optional<bool> answer = f.bindMacro(run.page, f.key, file);
    QTest::qWait(50);
    const FaultRoads::FaultRoadRun::State after = run.state();

    QVERIFY2(run.said().contains(reason), qPrintable(run.said().join(QLatin1String(" | "))));
    if (answer)
        QVERIFY2(!*answer, "the file was bound");
    // Nothing was written (the page may read its usage bar again).
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(after.keyState, run.before.keyState);
    const QStringList changed = changedFiles(run.before.files, after.files);
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QLatin1String(", "))));
}

QTEST_MAIN(TestRoadBindMacro)
#include "tst_roadbindmacro.moc"
