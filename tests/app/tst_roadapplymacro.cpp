#include "tests/app/macroroads.h"

#include <QTest>

using namespace FaultRoads;

// Applying an edited macro that a key plays, on every family that writes macros to its device,
// with the device failing under it: a refused Apply is said and leaves the macro marked as not
// applied, with the program's files unchanged; one the page shows as applied is the one the
// device plays (a restart on it, plugged in again, keeps the key on the edited file).
class TestRoadApplyMacro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        MacroRoad::printSummary();
    }
    void applyEndsAsTheDevice_data();
    void applyEndsAsTheDevice();
    // The same under every cut of the reports Apply sends, after reads that failed, and after a
    // new start.
    void everyCutEndsAsTheDevice_data();
    void everyCutEndsAsTheDevice() { MacroRoad::check(); }
    // A file edited into one a bind refuses (a number too large for its command) is not
    // written: the device keeps the macro it plays, the macro stays marked as not applied, and
    // the page says why in the bind's words.
    void fileABindRefusesIsNotWritten_data();
    void fileABindRefusesIsNotWritten();
};

namespace {

bool macroModified(QObject *page)
{
    bool modified = false;
    QMetaObject::invokeMethod(page, "isMacroModified", Q_RETURN_ARG(bool, modified));
    return modified;
}

// Binds the family's key to a macro file, then edits the file into these lines: the device
// plays the old macro until Apply. The file, empty when a step failed (the test is failed).
QString bindThenEdit(FaultRoadRun &run, const FaultFamily &f, const QStringList &lines)
{
    const QString file = run.macroFile(QStringLiteral("fireball.ahk"));
    f.bindMacro(run.page, f.key, file);
    if (!(run.page->getKeyState(uint(f.key)) & 1)) {
        QTest::qFail("the key did not take the macro", __FILE__, __LINE__);
        return QString();
    }
    if (macroModified(run.page)) {
        QTest::qFail("the macro is marked edited before any edit", __FILE__, __LINE__);
        return QString();
    }
    QFile edited(file);
    if (!edited.open(QIODevice::WriteOnly) || edited.write(Macro::encodeMacroText(lines)) < 0) {
        QTest::qFail("the macro file could not be edited", __FILE__, __LINE__);
        return QString();
    }
    edited.close();
    if (!macroModified(run.page)) {
        QTest::qFail("the edited macro is not marked edited", __FILE__, __LINE__);
        return QString();
    }
    return file;
}

} // namespace

void TestRoadApplyMacro::applyEndsAsTheDevice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("fault");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (DeviceFault fault : {DeviceFault::None, DeviceFault::WriteRefused, DeviceFault::GoneAfterReports}) {
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (!it->programOnly)
                QTest::addRow("apply an edited macro, %s: %s", qPrintable(FaultRig::nameOf(fault)), qPrintable(it.key()))
                    << it.key() << int(fault);
        }
    }
}

void TestRoadApplyMacro::everyCutEndsAsTheDevice_data()
{
    QStringList writing;
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->programOnly)
            writing << it.key();
    }
    MacroRoad::addRows({{FaultRoad::ApplyMacro, "apply an edited macro"}}, writing);
}

void TestRoadApplyMacro::fileABindRefusesIsNotWritten_data()
{
    QTest::addColumn<QString>("family");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->programOnly)
            QTest::addRow("%s", qPrintable(it.key())) << it.key();
    }
}

void TestRoadApplyMacro::fileABindRefusesIsNotWritten()
{
    QFETCH(QString, family);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    // Without its third line the edit fits any device: what is refused is the number.
    if (bindThenEdit(run, f,
                     {QStringLiteral("Send {b down}"), QStringLiteral("Sleep, 40"), QStringLiteral("Sleep, 99999999999999999999"),
                      QStringLiteral("Send {b up}")})
            .isEmpty())
        return;
    run.before = run.state();
    run.arm();
    QVERIFY(QMetaObject::invokeMethod(run.page, "applyMacros"));
    QTest::qWait(50);
    const FaultRoadRun::State after = run.state();
    const QStringList said = run.said();
    QVERIFY2(said.contains(QStringLiteral("fireball.ahk, line 3: the number is too large; the key keeps its function.")),
             qPrintable(said.join(QLatin1String(" | "))));
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(after.keyState, run.before.keyState);
    QVERIFY2(macroModified(run.page), "the refused file is marked applied");
}

void TestRoadApplyMacro::applyEndsAsTheDevice()
{
    QFETCH(QString, family);
    QFETCH(int, fault);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault(fault));
    QVERIFY(run.open());
    // The user edits the macro: the device plays the old one until Apply.
    const QString file = bindThenEdit(run, f,
                                      {QStringLiteral("Send {b down}"), QStringLiteral("Sleep, 40"), QStringLiteral("Send {b up}"),
                                       QStringLiteral("Send {c down}"), QStringLiteral("Send {c up}")});
    if (file.isEmpty())
        return;
    run.before = run.state();
    run.arm();
    QVERIFY(QMetaObject::invokeMethod(run.page, "applyMacros"));
    QTest::qWait(50);
    // The device answers again (one that went stays gone): the mark is the program's own.
    run.rig->clear();
    const QStringList said = run.said();
    const FaultRoadRun::State after = run.state();
    if (!run.page)
        return; // the window went with the device, and nothing is left to show
    const bool applied = !macroModified(run.page);
    if (DeviceFault(fault) == DeviceFault::WriteRefused && run.writesRefused()) {
        QVERIFY2(!said.isEmpty(), "the page said nothing of the refused Apply");
        QVERIFY2(!applied, "the macro is marked applied though the device refused it");
        const QStringList changed = changedFiles(run.before.files, after.files);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QLatin1String(", "))));
    }
    if (!applied)
        QVERIFY2(!said.isEmpty(), "the macro stayed unapplied without a word");

    // What the device plays: a restart recovers a macro the device holds and no file gives.
    QVERIFY(run.replugAndRestart());
    const QString named = settingsName(filesUnder(ProgramFolder::path()), QStringLiteral("fireball"));
    if (DeviceFault(fault) == DeviceFault::None)
        QVERIFY(applied);
    if (applied && said.isEmpty())
        QVERIFY2(!named.isEmpty(), qPrintable(QStringLiteral("shown as applied, but the device plays another macro; said: ")
                                              + said.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestRoadApplyMacro)
#include "tst_roadapplymacro.moc"
