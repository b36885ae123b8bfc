#include "tests/app/faultroads.h"

#include "framework/devicewindow/mousepagewindow.h"
#include "framework/profilefilekinds.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// A profile file of one model loaded on the window of another: refused by name with nothing
// changed, or, for another edition of the same design, asked first.
class TestForeignProfiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void loadedOnAnotherModel_data();
    void loadedOnAnotherModel();
    void otherEditionLoadsWhenAnsweredYes();
    void editionsToldByTheirExports_data();
    void editionsToldByTheirExports();
    void programsAskedBeforeReplaced_data();
    void programsAskedBeforeReplaced();
    void fieldOutsideItsRangeIsRefused_data();
    void fieldOutsideItsRangeIsRefused();
    void damagedOwnFileIsRefused_data();
    void damagedOwnFileIsRefused();
    void unsoundMacroChainIsRefused_data();
    void unsoundMacroChainIsRefused();
    void refusalNamesTheFilesModel_data();
    void refusalNamesTheFilesModel();

private:
    static constexpr int FromStart = 1 << 16;
    struct End
    {
        QString name;
        FaultRoads::FaultFamily family;
        QString model;     // what the messages call it
        QString design;    // models of one design take each other's files
        QString extension; // of its profile files
    };
    static QList<End> ends();
    static End endNamed(const QString &name);

    // One window per model for the rows that leave it as it was, kept while its rows run.
    FaultRoads::FaultRoadRun *keptRun(const End &e);
    std::unique_ptr<FaultRoads::FaultRoadRun> kept;
    QString keptFor;

    QTemporaryDir exports;
    QMap<QString, QString> exported;
    QMap<QString, QMap<QString, QString>> grid;
};

QList<TestForeignProfiles::End> TestForeignProfiles::ends()
{
    const QMap<QString, FaultRoads::FaultFamily> all = FaultRoads::faultFamilies();
    FaultRoads::FaultFamily kav2 = all.value(QStringLiteral("Quaril R7 RGB"));
    kav2.productId = SimQuarilR7RGB::Kav2ProductId;
    FaultRoads::FaultFamily kavQ7 = all.value(QStringLiteral("Quaril N5"));
    kavQ7.productId = 0xB50E;
    return {
        {QStringLiteral("Drask"), all.value(QStringLiteral("Drask")), QStringLiteral("DRASK"), QStringLiteral("drask"), QStringLiteral("mk0")},
        {QStringLiteral("Vellin Lite"), all.value(QStringLiteral("Vellin Lite")), QStringLiteral("VELLIN Lite"), QStringLiteral("vellinlite"), QStringLiteral("mv0")},
        {QStringLiteral("Tolm"), all.value(QStringLiteral("Tolm")), QStringLiteral("TOLM"), QStringLiteral("tolm"), QStringLiteral("kt1")},
        {QStringLiteral("Tolm Essential"), all.value(QStringLiteral("Tolm Essential")), QStringLiteral("TOLM Essential"), QStringLiteral("tolmlite"), QStringLiteral("kt0")},
        {QStringLiteral("Quaril Lite"), all.value(QStringLiteral("Quaril Lite")), QStringLiteral("QUARIL Lite"), QStringLiteral("lite"), QStringLiteral("kq1")},
        {QStringLiteral("Quaril N5"), all.value(QStringLiteral("Quaril N5")), QStringLiteral("QUARIL Q7|N5"), QStringLiteral("lite"), QStringLiteral("kq0")},
        {QStringLiteral("KAV Q7"), kavQ7, QStringLiteral("QUARIL Vorpex KAV"), QStringLiteral("lite"), QStringLiteral("kq1")},
        {QStringLiteral("Quaril RGB"), all.value(QStringLiteral("Quaril RGB")), QStringLiteral("QUARIL RGB"), QStringLiteral("rgb"), QStringLiteral("kq0")},
        {QStringLiteral("Quaril R7 RGB"), all.value(QStringLiteral("Quaril R7 RGB")), QStringLiteral("QUARIL R7 RGB"), QStringLiteral("rgb"), QStringLiteral("kq0")},
        {QStringLiteral("KAV 2 RGB"), kav2, QStringLiteral("QUARIL Vorpex KAV 2 RGB"), QStringLiteral("rgb"), QStringLiteral("kq1")},
        {QStringLiteral("Korvo R7 RGB"), all.value(QStringLiteral("Korvo R7 RGB")), QStringLiteral("Korvo R7 RGB"), QStringLiteral("korvo r7"), QStringLiteral("mv0")},
        {QStringLiteral("Korvo Q7 RGB"), all.value(QStringLiteral("Korvo Q7 RGB")), QStringLiteral("Korvo Q7 RGB"), QStringLiteral("korvo q7"), QStringLiteral("mv0")},
    };
}

TestForeignProfiles::End TestForeignProfiles::endNamed(const QString &name)
{
    for (const End &e : ends()) {
        if (e.name == name)
            return e;
    }
    return {};
}

void TestForeignProfiles::initTestCase()
{
    registerDeviceFamilies();
    QVERIFY(exports.isValid());
    // Each model's export of a profile whose key was changed, made on a device of its own.
    for (const End &e : ends()) {
        QDir().mkpath(exports.filePath(e.name));
        const QString file = FaultRoads::profileFromCleanDevice(e.family, exports.filePath(e.name));
        QVERIFY2(!file.isEmpty(), qPrintable(e.name));
        QCOMPARE(QFileInfo(file).suffix(), e.extension);
        exported.insert(e.name, file);
    }
}

FaultRoads::FaultRoadRun *TestForeignProfiles::keptRun(const End &e)
{
    if (keptFor != e.name) {
        kept.reset();
        kept = std::make_unique<FaultRoads::FaultRoadRun>(e.family, DeviceFault::None);
        if (!kept->open()) {
            kept.reset();
            return nullptr;
        }
    }
    // Kept for the next row only once this one ended as it should.
    keptFor.clear();
    MsgBox::setAnswer(-1);
    return kept.get();
}

void TestForeignProfiles::init()
{
    // Another table's rows make windows of their own.
    const QByteArray function = QTest::currentTestFunction();
    if (function != "loadedOnAnotherModel" && function != "damagedOwnFileIsRefused"
        && function != "refusalNamesTheFilesModel" && function != "fieldOutsideItsRangeIsRefused") {
        kept.reset();
        keptFor.clear();
    }
}

void TestForeignProfiles::cleanupTestCase()
{
    kept.reset();
    forgetDeviceFamilies();
    if (grid.isEmpty())
        return;
    QStringList targets;
    for (const End &e : ends())
        targets << e.name;
    QStringList lines{QStringLiteral("| file of \\ loaded on | ") + targets.join(QStringLiteral(" | ")) + QStringLiteral(" |")};
    for (const End &source : ends()) {
        QStringList cells;
        for (const QString &t : std::as_const(targets))
            cells << (t == source.name ? QStringLiteral("-") : grid.value(source.name).value(t, QStringLiteral("?")))
                         .replace(QLatin1Char('|'), QLatin1String("\\|"));
        lines << QStringLiteral("| ") + source.name + QStringLiteral(" | ") + cells.join(QStringLiteral(" | "))
                     + QStringLiteral(" |");
    }
    for (const QString &line : std::as_const(lines))
        qInfo().noquote() << line;
}

void TestForeignProfiles::loadedOnAnotherModel_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // By target: one window takes all its rows.
    for (const End &t : ends()) {
        for (const End &s : ends()) {
            if (s.name != t.name)
                QTest::addRow("%s file on the %s", qPrintable(s.name), qPrintable(t.name)) << s.name << t.name;
        }
    }
}

void TestForeignProfiles::loadedOnAnotherModel()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    const End s = endNamed(source);
    const End t = endNamed(target);
    const QString file = exported.value(source);
    QVERIFY(!file.isEmpty());
    const QString fileName = QFileInfo(file).fileName();

    FaultRoads::FaultRoadRun *held = keptRun(t);
    QVERIFY(held);
    FaultRoads::FaultRoadRun &run = *held;
    // Questions are answered No.
    MsgBox::setAnswer(1);
    run.before = run.state();
    run.arm();
    run.dialogs.answer = file;
    const bool loaded = !run.page->profileLoad(0).isEmpty();
    QTest::qWait(50);
    const FaultRoads::FaultRoadRun::State after = run.state();
    const QStringList said = run.said();
    const QString words = said.join(QLatin1String(" / "));

    QString cell;
    if (s.design == t.design && s.extension == t.extension) {
        // Editions no file can tell apart, and a file this program did not export: it may be
        // of either.
        QVERIFY2(!loaded, qPrintable(words));
        QVERIFY2(said.contains(QStringLiteral("%1 may be a profile of the %2: their profile files and the %3's share one "
                                              "layout. Load it on the %3?")
                                   .arg(fileName, s.model, t.model)),
                 qPrintable(words));
        QVERIFY2(said.contains(QStringLiteral("%1 was not loaded; nothing was changed.").arg(fileName)), qPrintable(words));
        cell = QStringLiteral("asked, may be of either (No: not loaded)");
    } else if (s.design == t.design) {
        QVERIFY2(!loaded, qPrintable(words));
        QVERIFY2(said.size() >= 2, qPrintable(words));
        QVERIFY2(said.contains(QStringLiteral("%1 was not loaded; nothing was changed.").arg(fileName)), qPrintable(words));
        const QString question = said.filter(QLatin1String("share one layout")).value(0);
        QVERIFY2(question.startsWith(fileName + QStringLiteral(" is a profile of ")), qPrintable(words));
        QVERIFY2(question.contains(s.model), qPrintable(words));
        QVERIFY2(question.contains(QStringLiteral("not of the %1.").arg(t.model)), qPrintable(words));
        cell = QStringLiteral("asked (No: not loaded)");
    } else {
        QVERIFY2(!loaded, qPrintable(words));
        QCOMPARE(said.size(), 1);
        const QString refusal = said.constFirst();
        QVERIFY2(refusal.startsWith(fileName + QStringLiteral(" is a profile of ")), qPrintable(refusal));
        QVERIFY2(refusal.contains(QStringLiteral("the ") + s.model), qPrintable(refusal));
        QVERIFY2(refusal.endsWith(QStringLiteral(", not of the %1.").arg(t.model)), qPrintable(refusal));
        cell = QStringLiteral("refused: ") + refusal.mid(fileName.size() + 1);
    }
    if (!loaded) {
        // Nothing reached the device or the program's files.
        QVERIFY(after.memory == run.before.memory);
        QCOMPARE(after.keyState, run.before.keyState);
        QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
    }
    grid[source][target] = cell;
    keptFor = target;
}

void TestForeignProfiles::otherEditionLoadsWhenAnsweredYes()
{
    const End s = endNamed(QStringLiteral("Quaril RGB"));
    const End t = endNamed(QStringLiteral("KAV 2 RGB"));
    FaultRoads::FaultRoadRun run(t.family, DeviceFault::None);
    QVERIFY(run.open());
    MsgBox::setAnswer(0);
    run.before = run.state();
    run.arm();
    run.dialogs.answer = exported.value(s.name);
    QVERIFY(!run.page->profileLoad(0).isEmpty());
    QCOMPARE(run.said().filter(QLatin1String("share one layout")).size(), 1);
    // The file's key came with it.
    QCOMPARE(run.page->getKeyState(uint(t.family.key)) & 1, 1u);
}

namespace {

// One program on the keyboards of the list, as a user who has them all: its windows share the
// program's folder and settings.
struct OneProgram
{
    explicit OneProgram(const QList<quint16> &productIds) : simulated(productIds)
    {
        folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")}));
        shell = std::make_unique<Widget>();
    }
    // The window of the keyboard the messages call model; null when the program does not find it.
    DevicePageWindow *page(const QString &model)
    {
        shell->checkDevices();
        FoundDevice found;
        const bool seen = QTest::qWaitFor(
            [&] {
                for (const FoundDevice &d : std::as_const(shell->foundDevices)) {
                    if (const ProfileFileKinds::Kind *k = ProfileFileKinds::of(d.did); k && k->model == model)
                        found = d;
                }
                return found.did >= 0;
            },
            10000);
        if (!seen)
            return nullptr;
        shell->settingsWindow->showDevice(found.did, found.hidPath);
        return qobject_cast<DevicePageWindow *>(shell->settingsWindow->deviceWindow(found.did));
    }
    // The program ended and started again on the same folder: its settings read from the disk.
    void restart()
    {
        shell.reset();
        ProgramFolder::setPath(folder.path());
        shell = std::make_unique<Widget>();
    }
    SimDevice *device(quint16 productId) const
    {
        for (const std::unique_ptr<SimDevice> &d : simulated.devices()) {
            if (d->interfaces().value(0).productId == productId)
                return d.get();
        }
        return nullptr;
    }

    TempProgramFolder folder;
    SimulatedDevices simulated;
    std::unique_ptr<Widget> shell;
    AnsweringDialogs dialogs;
};

} // namespace

void TestForeignProfiles::editionsToldByTheirExports_data()
{
    QTest::addColumn<QString>("exporter"); // empty: the loader's file, exported by another program
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("twin"); // the edition that shares the loader's files
    QTest::addColumn<bool>("restart");
    QTest::addColumn<int>("answer");
    const QStringList pairs[] = {{QStringLiteral("Quaril Lite"), QStringLiteral("KAV Q7")},
                                 {QStringLiteral("Quaril RGB"), QStringLiteral("Quaril R7 RGB")}};
    for (const QStringList &pair : pairs) {
        for (int i = 0; i < 2; ++i) {
            const QString &a = pair.at(i);
            const QString &b = pair.at(1 - i);
            QTest::addRow("%s export on the %s", qPrintable(a), qPrintable(a)) << a << a << b << false << 1;
            QTest::addRow("%s export on the %s, No", qPrintable(a), qPrintable(b)) << a << b << a << false << 1;
            QTest::addRow("%s export on the %s, Yes", qPrintable(a), qPrintable(b)) << a << b << a << false << 0;
            QTest::addRow("%s file of another program on the %s, No", qPrintable(a), qPrintable(a))
                << QString() << a << b << false << 1;
            QTest::addRow("%s file of another program on the %s, Yes", qPrintable(a), qPrintable(a))
                << QString() << a << b << false << 0;
        }
        const QString &a = pair.at(0);
        const QString &b = pair.at(1);
        QTest::addRow("after a restart: %s export on the %s", qPrintable(a), qPrintable(a)) << a << a << b << true << 1;
        QTest::addRow("after a restart: %s export on the %s, No", qPrintable(a), qPrintable(b)) << a << b << a << true << 1;
    }
}

// Editions whose files share extension and layout: a file this program exported loads without a
// word on the model that exported it and is asked about, by that model's name, on the other; a
// file it did not export is asked about on either.
void TestForeignProfiles::editionsToldByTheirExports()
{
    QFETCH(QString, exporter);
    QFETCH(QString, loader);
    QFETCH(QString, twin);
    QFETCH(bool, restart);
    QFETCH(int, answer);
    const End t = endNamed(loader);
    const End s = exporter.isEmpty() ? t : endNamed(exporter);
    const quint16 sId = s.family.productId;
    const quint16 tId = t.family.productId;
    OneProgram program(sId == tId ? QList<quint16>{tId} : QList<quint16>{sId, tId});

    QString file = exported.value(s.name);
    if (!exporter.isEmpty()) {
        // Exported here, from a profile whose key was changed.
        DevicePageWindow *page = program.page(s.model);
        QVERIFY(page);
        QVERIFY(s.family.assignKey(page, s.family.key, s.family.category, s.family.index).value_or(true));
        QCOMPARE(page->getKeyState(uint(s.family.key)) & 1, 1u);
        file = ProfileDialogs::exportWithProposedName(*page, program.dialogs, 0);
        QVERIFY(!file.isEmpty());
        // The load brings the key back. Category 0 is the page's "Default".
        if (sId == tId)
            QVERIFY(s.family.assignKey(page, s.family.key, 0, 0).value_or(true));
    }
    if (restart)
        program.restart();
    DevicePageWindow *page = program.page(t.model);
    QVERIFY(page);
    QCOMPARE(page->getKeyState(uint(t.family.key)) & 1, 0u);

    QTest::qWait(20);
    const QMap<QString, QByteArray> filesBefore = filesUnder(ProgramFolder::path());
    const SimMemory memoryBefore = program.device(tId)->memory();
    MsgBox::setAnswer(answer);
    const int asked = MsgBox::history().size();
    QSignalSpy told(page, &DevicePageWindow::answered);
    program.dialogs.answer = file;
    const bool loaded = !page->profileLoad(0).isEmpty();
    QTest::qWait(50);
    MsgBox::clearAnswer();
    QStringList questions;
    for (int i = asked; i < MsgBox::history().size(); ++i)
        questions << MsgBox::history().at(i).message;
    QStringList said;
    for (const QList<QVariant> &args : std::as_const(told))
        said << args.value(0).toString();
    const QString words = (questions + said).join(QLatin1String(" / "));
    const QString fileName = QFileInfo(file).fileName();

    if (!exporter.isEmpty() && s.model == t.model) {
        QVERIFY2(questions.isEmpty(), qPrintable(words));
        QVERIFY2(loaded, qPrintable(words));
        QCOMPARE(page->getKeyState(uint(t.family.key)) & 1, 1u);
        return;
    }
    const QString question =
        exporter.isEmpty()
            ? QStringLiteral("%1 may be a profile of the %2: their profile files and the %3's share one layout. Load it "
                             "on the %3?")
                  .arg(fileName, endNamed(twin).model, t.model)
            : QStringLiteral("%1 is a profile of the %2, not of the %3. Their profile files share one layout: load it "
                             "all the same?")
                  .arg(fileName, s.model, t.model);
    QCOMPARE(questions, QStringList{question});
    if (answer == 0) {
        QVERIFY2(loaded, qPrintable(words));
        QCOMPARE(page->getKeyState(uint(t.family.key)) & 1, 1u);
        return;
    }
    QVERIFY2(!loaded, qPrintable(words));
    QCOMPARE(said, QStringList{QStringLiteral("%1 was not loaded; nothing was changed.").arg(fileName)});
    QCOMPARE(page->getKeyState(uint(t.family.key)) & 1, 0u);
    QTest::qWait(20);
    QVERIFY(program.device(tId)->memory() == memoryBefore);
    QCOMPARE(changedFiles(filesBefore, filesUnder(ProgramFolder::path())), QStringList());
}

void TestForeignProfiles::programsAskedBeforeReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    for (const End &e : ends()) {
        if (e.name == QLatin1String("KAV Q7") || e.name == QLatin1String("KAV 2 RGB"))
            continue;
        QTest::addRow("%s, answered No", qPrintable(e.name)) << e.name << 1;
        QTest::addRow("%s, answered Yes", qPrintable(e.name)) << e.name << 0;
    }
}

// Profile 2 switches to xterm; the export of profile 1 names no program.
void TestForeignProfiles::programsAskedBeforeReplaced()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    const End e = endNamed(name);
    FaultRoads::FaultRoadRun run(e.family, DeviceFault::None);
    QVERIFY(run.open());
    DevicePageWindow *page = run.page;
    const QString file = ProfileDialogs::exportWithProposedName(*page, run.dialogs, 0);
    QVERIFY(!file.isEmpty());
    page->setProfileMatch(1, 0, QStringLiteral("xterm"));
    QCOMPARE(page->getProfileMatch(1, 0), QStringLiteral("xterm"));
    MsgBox::setAnswer(answer);
    run.before = run.state();
    run.arm();
    run.dialogs.answer = file;
    const bool loaded = !page->profileLoad(1).isEmpty();
    QTest::qWait(50);
    const QStringList said = run.said();
    const QString question = said.filter(QLatin1String("replaces the programs")).value(0);
    QVERIFY2(question.contains(QLatin1String("(xterm)")), qPrintable(said.join(QLatin1String(" / "))));
    if (answer == 0) {
        QVERIFY(loaded);
        QCOMPARE(page->getProfileMatch(1, 0), QString());
    } else {
        QVERIFY(!loaded);
        QCOMPARE(page->getProfileMatch(1, 0), QStringLiteral("xterm"));
        const FaultRoads::FaultRoadRun::State after = run.state();
        QVERIFY(after.memory == run.before.memory);
        QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
    }
}

namespace {

// Loads an export whose bytes the test changed. They are no longer what the program exported:
// where an edition shares the layout, asked whether it is this keyboard's, the user says it is.
bool loadChangedFile(FaultRoads::FaultRoadRun &run, const QString &file)
{
    run.before = run.state();
    run.arm();
    run.dialogs.answer = file;
    MsgBox::setAnswer(0);
    const bool loaded = !run.page->profileLoad(0).isEmpty();
    QTest::qWait(50);
    return loaded;
}

} // namespace

void TestForeignProfiles::fieldOutsideItsRangeIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    // Mice: the place in the pointer values, which the test sets to 7, 1, 9, 13 before the
    // export; FromStart + n the file's byte n; negative from the file's end. Keyboards: the
    // byte of the file. The value is one byte, or for a larger value its bytes, high first.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");
    for (const char *mouse : {"Drask", "Vellin Lite"}) {
        const struct
        {
            const char *field;
            int at;
            int value;
        } rows[] = {{"cursor speed", 0, 11},         {"cursor speed", 0, 0},
                    {"pointer precision", 1, 2},     {"double-click speed", 2, 11},
                    {"wheel lines", 3, 21},          {"wheel lines", 3, 255},
                    {"polling rate", 5, 4},          {"lift-off distance", 6, 10},
                    {"straight-path correction", 8, 10}};
        for (const auto &r : rows)
            QTest::addRow("%s: %s %d", mouse, r.field, r.value) << mouse << r.field << r.at << r.value;
    }
    for (const char *mouse : {"Korvo R7 RGB", "Korvo Q7 RGB"}) {
        const struct
        {
            const char *field;
            int at;
            int value;
        } rows[] = {{"cursor speed", 0, 11},     {"cursor speed", 0, 0},       {"pointer precision", 1, 2},
                    {"double-click speed", 2, 11}, {"wheel lines", 3, 21},      {"polling rate", 5, 4},
                    {"lift-off distance", 6, 10}};
        for (const auto &r : rows)
            QTest::addRow("%s: %s %d", mouse, r.field, r.value) << mouse << r.field << r.at << r.value;
        // The six DPI values close the file, two bytes each, high byte first; an odd low byte is
        // on no step of the mouse.
        const struct
        {
            const char *what;
            const char *field;
            int at;
            int value;
        } dpi[] = {{"high byte 7F", "DPI of stage 1", -12, 0x7F},
                   {"low byte 01", "DPI of stage 1", -11, 0x01},
                   {"high byte 80", "DPI of stage 3", -8, 0x80},
                   {"high byte 7F", "DPI of stage 6", -2, 0x7F}};
        for (const auto &d : dpi)
            QTest::addRow("%s: %s %s", mouse, d.field, d.what) << mouse << d.field << d.at << d.value;
    }
    // The Q7 RGB has six stages, its count the file's byte 2.
    QTest::addRow("Korvo Q7 RGB: DPI stage 6") << "Korvo Q7 RGB" << "DPI stage" << 4 << 6;
    QTest::addRow("Korvo Q7 RGB: DPI stage count 7") << "Korvo Q7 RGB" << "DPI stage count" << FromStart + 2 << 7;
    QTest::addRow("Korvo Q7 RGB: DPI stage count 0") << "Korvo Q7 RGB" << "DPI stage count" << FromStart + 2 << 0;
    for (const char *keyboard : {"Quaril RGB", "Quaril R7 RGB"}) {
        const char *fields[] = {"lighting effect", "lighting speed", "lighting brightness", "lighting direction"};
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s: %s 16", keyboard, fields[i]) << keyboard << fields[i] << 1 + i << 16;
        QTest::addRow("%s: lighting effect 255", keyboard) << keyboard << "lighting effect" << 1 << 255;
        // Key 0 (L-Ctrl, 00 00 E0 00) starts right after the format byte and the image.
        const struct
        {
            const char *what;
            int at;
            int value;
        } keys[] = {{"kind 7F", 520, 0x7F},          {"power E0", 520, 0x01},      {"profile E0", 520, 0x05},
                    {"program function", 520, 0x0A}, {"usage E8", 522, 0xE8},
                    {"last byte 7F", 523, 0x7F}};
        for (const auto &k : keys)
            QTest::addRow("%s: L-Ctrl %s", keyboard, k.what) << keyboard << "definition of key L-Ctrl" << k.at << k.value;
        QTest::addRow("%s: L-Ctrl 7F 7F 7F 7F", keyboard) << keyboard << "definition of key L-Ctrl" << 520 << 0x7F7F7F7F;
    }
    // The R7 RGB's LED model is the file's bytes 3-6 (effect, brightness, speed, direction), its
    // key block starts at byte 46 (Left, Right, Middle, K1 ... four bytes each). A macro key
    // names a block of the five profiles' 40; key 0 plays the first.
    {
        const struct
        {
            const char *field;
            int at;
            int value;
        } rows[] = {{"lighting effect", 3, 10},
                    {"lighting effect", 3, -1},
                    {"lighting brightness", 4, 101},
                    {"lighting speed", 5, 11},
                    {"lighting direction", 6, 2},
                    {"definition of key Left", 46, -1},
                    {"definition of key Left", 46, 0x7F7F7F7F},
                    {"definition of key Left", 46, 0x05000000},
                    {"definition of key Left", 46, 0x0000E800},
                    {"definition of key Left", 46, 0x0100F004},
                    {"definition of key K1", 58, 0x0900FF00},
                    {"definition of key K1", 58, 0x09002900},
                    {"definition of key K1", 58, 0x09000000},
                    {"definition of key K1", 58, 0x09030400}};
        for (const auto &r : rows)
            QTest::addRow("Korvo R7 RGB: byte %d as %08X", r.at, uint(r.value))
                << "Korvo R7 RGB" << r.field << FromStart + r.at << r.value;
    }
    // The Q7 RGB's DPI LED speed is byte 4, the LED model bytes 6-9 (effect, speed, brightness,
    // variant), the DPI LED colours bytes 31-38, the ten key records bytes 39-78, each record
    // carrying its key's number in the low half of its first byte.
    {
        const struct
        {
            const char *field;
            int at;
            int value;
        } rows[] = {{"DPI LED speed", 4, 4},
                    {"lighting effect", 6, 10},
                    {"lighting effect", 6, -1},
                    {"lighting speed", 7, 3},
                    {"lighting brightness", 8, 10},
                    {"lighting variant", 9, 2},
                    {"DPI LED colour of stage 1", 31, 8},
                    {"DPI LED colour of stage 8", 38, 0xFF},
                    {"definition of key Left", 39, -1},
                    {"definition of key Left", 39, 0x7F7F7F7F},
                    {"definition of key Left", 39, 0x12F10000},
                    {"definition of key Left", 39, 0x11F90000},
                    {"definition of key Left", 39, 0x61000000},
                    {"definition of key Left", 39, 0x6100E800},
                    {"definition of key Left", 39, 0x71030000},
                    {"definition of key Left", 39, int(0x91A10000)},
                    {"definition of key Left", 39, int(0xB1000000)},
                    {"definition of key 9", 75, 0x5A000000}};
        for (const auto &r : rows)
            QTest::addRow("Korvo Q7 RGB: byte %d as %08X", r.at, uint(r.value))
                << "Korvo Q7 RGB" << r.field << FromStart + r.at << r.value;
    }
    // The profile bytes follow the version: the Tolm's two values, lighting mode and speed; the
    // Lite design's two option bytes, lighting mode, speed and brightness.
    {
        const struct
        {
            const char *keyboard;
            const char *field;
            int at;
            int value;
        } rows[] = {{"Tolm", "first profile value", 1, 0x80},
                    {"Tolm", "first profile value", 1, -1},
                    {"Tolm", "second profile value", 2, 0xFF},
                    {"Tolm", "lighting mode", 3, 0x80},
                    {"Tolm", "lighting speed", 4, 0xFF},
                    {"Quaril Lite", "first option byte", 1, 0x80},
                    {"Quaril Lite", "first option byte", 1, -1},
                    {"Quaril Lite", "second option byte", 2, 0xFF},
                    {"Quaril Lite", "lighting mode", 3, 0x80},
                    {"Quaril Lite", "lighting speed", 4, 0xFF},
                    {"Quaril Lite", "lighting brightness", 5, 0x80},
                    {"Quaril N5", "first option byte", 1, -1},
                    {"Quaril N5", "lighting brightness", 5, 0xFF}};
        for (const auto &r : rows)
            QTest::addRow("%s: byte %d as %08X", r.keyboard, r.at, uint(r.value)) << r.keyboard << r.field << r.at << r.value;
    }
    // Key 0's definition follows the version, the profile bytes (Tolm 4, the others 5) and the
    // colour. A reference stands in the key's own define-key slot, or past the table's end.
    for (const char *keyboard : {"Tolm", "Quaril Lite", "Quaril N5", "KAV Q7"}) {
        const bool tolm = QByteArray(keyboard) == "Tolm";
        const int at = tolm ? 8 : 9;
        // The Tolm's key 0 has no name.
        const char *field = tolm ? "definition of key 0" : "definition of key Break(Pause)";
        const struct
        {
            const char *what;
            int value;
        } refs[] = {{"define key 5", 0x0E0305}, {"define key 31", 0x0E031F}, {"define key 32", 0x0E0320},
                    {"define key 255", 0x0E03FF}, {"two-layer entry 5", 0x0E0105}, {"two-layer entry 64", 0x0E0140}};
        for (const auto &r : refs)
            QTest::addRow("%s: key 0 naming %s", keyboard, r.what) << keyboard << field << at << r.value;
    }
}

// An export with one field just outside its range, loaded on the model that made it.
void TestForeignProfiles::fieldOutsideItsRangeIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(int, at);
    QFETCH(int, value);
    const End e = endNamed(name);
    // A refused file leaves the window as it was: the model's rows share one.
    FaultRoads::FaultRoadRun *held = keptRun(e);
    QVERIFY(held);
    FaultRoads::FaultRoadRun &run = *held;
    DevicePageWindow *page = run.page;
    auto *mouse = qobject_cast<MousePageWindow *>(page);
    if (mouse) {
        mouse->setCursorSpeed(7);
        mouse->setAcceleration(true);
        mouse->setDoubleClickSpeed(9);
        mouse->setVerticalScrollLines(13);
    }
    const QString file = ProfileDialogs::exportWithProposedName(*page, run.dialogs, 0);
    QVERIFY(!file.isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    int place = at;
    if (at < 0) {
        place = int(bytes.size()) + at;
    } else if (at >= FromStart) {
        place = at - FromStart;
    } else if (mouse) {
        const int values = int(bytes.indexOf(QByteArray::fromHex("0701090d")));
        QVERIFY(values > 0);
        place = values + at;
    }
    QByteArray put;
    for (quint32 v = quint32(value);; v >>= 8) {
        put.prepend(char(v & 0xFF));
        if (v <= 0xFF)
            break;
    }
    QVERIFY(place >= 0 && place + put.size() <= bytes.size());
    bytes.replace(place, put.size(), put);
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();

    QVERIFY(!loadChangedFile(run, file));
    const QStringList said = run.said();
    QVERIFY2(said.contains(QStringLiteral("%1 was not loaded: its %2 is out of range. Nothing was changed.")
                               .arg(QFileInfo(file).fileName(), field)),
             qPrintable(said.join(QLatin1String(" / "))));
    const FaultRoads::FaultRoadRun::State after = run.state();
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
    keptFor = name;
}

void TestForeignProfiles::damagedOwnFileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cut");
    for (const End &e : ends()) {
        QTest::addRow("%s, last byte cut", qPrintable(e.name)) << e.name << 1;
        QTest::addRow("%s, two bytes more", qPrintable(e.name)) << e.name << -1;
    }
}

// A file of the model's layout but for a byte: refused in words, nothing changed.
void TestForeignProfiles::damagedOwnFileIsRefused()
{
    QFETCH(QString, name);
    QFETCH(int, cut);
    const End e = endNamed(name);
    FaultRoads::FaultRoadRun *held = keptRun(e);
    QVERIFY(held);
    FaultRoads::FaultRoadRun &run = *held;
    QFile source(exported.value(name));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    if (cut > 0)
        bytes.chop(cut);
    else
        bytes.append(QByteArray(2, '\0'));
    const QString file = exports.filePath(QStringLiteral("damaged.") + e.extension);
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();
    run.before = run.state();
    run.arm();
    run.dialogs.answer = file;
    QVERIFY(run.page->profileLoad(0).isEmpty());
    QTest::qWait(50);
    QCOMPARE(run.said(), QStringList{QStringLiteral("damaged.%1 is not a profile file of the %2.").arg(e.extension, e.model)});
    const FaultRoads::FaultRoadRun::State after = run.state();
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
    keptFor = name;
}

void TestForeignProfiles::unsoundMacroChainIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");       // key 0 as the refusal names it
    QTest::addColumn<QList<int>>("links");  // key 0's blocks from block 5 on: the block each links to, -1 for an end
    QTest::addColumn<bool>("otherMacro");   // key 1 plays a macro of one block in block 7
    const struct
    {
        const char *keyboard;
        const char *key;
    } keyboards[] = {{"Tolm", "0"},
                     {"Quaril Lite", "Break(Pause)"},
                     {"Quaril N5", "Break(Pause)"},
                     {"KAV Q7", "Break(Pause)"},
                     {"Quaril RGB", "L-Ctrl"},
                     {"Quaril R7 RGB", "L-Ctrl"}};
    for (const auto &k : keyboards) {
        QTest::addRow("%s: one block linking past the memory", k.keyboard)
            << k.keyboard << k.key << QList<int>{200} << false;
        QTest::addRow("%s: a middle block linking past the memory", k.keyboard)
            << k.keyboard << k.key << QList<int>{200, -1} << false;
        QTest::addRow("%s: a chain back into its first block", k.keyboard)
            << k.keyboard << k.key << QList<int>{6, 5, -1} << false;
        QTest::addRow("%s: a chain into another key's block", k.keyboard)
            << k.keyboard << k.key << QList<int>{7, -1} << true;
    }
    // The others refuse a last block that links on into the memory as not whole.
    for (const char *keyboard : {"Quaril RGB", "Quaril R7 RGB"})
        QTest::addRow("%s: one block linking into another key's block", keyboard)
            << keyboard << "L-Ctrl" << QList<int>{7} << true;
}

// An export whose first keys become macros whose chain of blocks, as the file numbers them, is
// broken: refused by the key with nothing changed.
void TestForeignProfiles::unsoundMacroChainIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QList<int>, links);
    QFETCH(bool, otherMacro);
    const End e = endNamed(name);
    const bool rgb = e.design == QLatin1String("rgb");
    const int blockSize = rgb ? 192 : 128;
    const char macroKind = rgb ? 0x04 : 0x0B;
    const char playMode = rgb ? 0x01 : char(0x80);
    // Key 0's record follows the version, the profile bytes (or the image) and the colour.
    const int at = rgb ? 520 : name == QLatin1String("Tolm") ? 8 : 9;
    // A macro key's record: its definition, no arguments, no texts and the blocks, each one key
    // record and an end or a link.
    const auto macro = [&](int first, const QList<int> &blockLinks) {
        QByteArray record = QByteArray(1, macroKind) + char(playMode) + char(first) + '\0' + QByteArray(8, '\0');
        QByteArray count(4, '\0');
        count[3] = char(blockLinks.size());
        record += count;
        for (int i = 0; i < blockLinks.size(); ++i) {
            QByteArray block = (i == 0 ? hexBytes("00 01 04 01") : hexBytes("04 01"));
            if (blockLinks.at(i) >= 0)
                block += char(blockLinks.at(i)) + QByteArray(1, char(0xFC));
            record += block.leftJustified(blockSize, '\0');
        }
        return record;
    };
    FaultRoads::FaultRoadRun run(e.family, DeviceFault::None);
    QVERIFY(run.open());
    const QString file = ProfileDialogs::exportWithProposedName(*run.page, run.dialogs, 0);
    QVERIFY(!file.isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Keys 0 and 1 are plain keys without arguments.
    for (int k = 0; k < 2; ++k) {
        QVERIFY(bytes.at(at + 8 * k) != macroKind);
        QCOMPARE(bytes.mid(at + 8 * k + 4, 4), QByteArray(4, '\0'));
    }
    if (otherMacro)
        bytes.replace(at + 8, 8, macro(7, {-1}));
    bytes.replace(at, 8, macro(5, links));
    QVERIFY(f.resize(0) && f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();

    QVERIFY(!loadChangedFile(run, file));
    const QStringList said = run.said();
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.constLast(), QStringLiteral("%1 was not loaded: its macro block chain of key %2 is out of range. "
                                              "Nothing was changed.")
                                   .arg(QFileInfo(file).fileName(), key));
    const FaultRoads::FaultRoadRun::State after = run.state();
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
}

QTEST_MAIN(TestForeignProfiles)
#include "tst_foreignprofiles.moc"

void TestForeignProfiles::refusalNamesTheFilesModel_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");  // whose export is loaded, renamed; none for an empty file
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("words");
    QTest::newRow("empty file on the Drask") << "Drask" << "" << "empty.mk0" << false << "empty.mk0 is empty.";
    QTest::newRow("empty file on the Korvo Q7 RGB") << "Korvo Q7 RGB" << "" << "empty.mv0" << false << "empty.mv0 is empty.";
    QTest::newRow("empty file on the Quaril Lite, in Chinese")
        << "Quaril Lite" << "" << "empty.kq1" << true << QStringLiteral("empty.kq1 是空文件。");
    QTest::newRow("Drask file renamed on the Korvo Q7 RGB")
        << "Korvo Q7 RGB" << "Drask" << "drask-renamed.mv0" << false
        << "drask-renamed.mv0 is a profile of the DRASK, not of the Korvo Q7 RGB.";
    QTest::newRow("Tolm file renamed on the Drask") << "Drask" << "Tolm" << "tolm-renamed.mk0" << false
                                                    << "tolm-renamed.mk0 is a profile of the TOLM, not of the DRASK.";
    QTest::newRow("Tolm file renamed on the Drask, in Chinese")
        << "Drask" << "Tolm" << "tolm-renamed.mk0" << true << QStringLiteral("tolm-renamed.mk0 是 TOLM 的配置文件，不是 DRASK 的。");
    QTest::newRow("Quaril RGB file on the KAV 2 RGB")
        << "KAV 2 RGB" << "Quaril RGB" << "rgb.kq0" << false
        << "rgb.kq0 is a profile of the QUARIL RGB, not of the QUARIL Vorpex KAV 2 RGB. Their profile files share one "
           "layout: load it all the same?";
    QTest::newRow("Vellin Lite file on the Korvo R7 RGB")
        << "Korvo R7 RGB" << "Vellin Lite" << "vellin.mv0" << false
        << "vellin.mv0 is a profile of the VELLIN Lite, not of the Korvo R7 RGB.";
}

// A file refused, or asked about, by the model it is of: the one that exported it, once, as the
// device list names it; in the user's language.
void TestForeignProfiles::refusalNamesTheFilesModel()
{
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QString, fileName);
    QFETCH(bool, chinese);
    QFETCH(QString, words);
    QByteArray bytes;
    if (!source.isEmpty()) {
        QFile exportedFile(exported.value(source));
        QVERIFY(exportedFile.open(QIODevice::ReadOnly));
        bytes = exportedFile.readAll();
        QVERIFY(!bytes.isEmpty());
    }
    const QString file = exports.filePath(fileName);
    QFile given(file);
    QVERIFY(given.open(QIODevice::WriteOnly));
    given.write(bytes);
    given.close();
    const End e = endNamed(target);
    FaultRoads::FaultRoadRun *held = keptRun(e);
    QVERIFY(held);
    FaultRoads::FaultRoadRun &run = *held;
    // The program knows the file for its source's export, as a user's own exports are known.
    if (!source.isEmpty()) {
        int deviceId = 0;
        while (deviceId < 100 && !(ProfileFileKinds::of(deviceId) && ProfileFileKinds::of(deviceId)->model == endNamed(source).model))
            ++deviceId;
        QVERIFY(deviceId < 100);
        ProfileFileKinds::noteExport(deviceId, file);
    }

    QTranslator translator;
    if (chinese) {
        QVERIFY(translator.load(QStringLiteral("kelm_zh"), QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&translator);
    }
    MsgBox::setAnswer(1);
    run.before = run.state();
    run.arm();
    run.dialogs.answer = file;
    const bool loaded = !run.page->profileLoad(0).isEmpty();
    QTest::qWait(50);
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(!loaded);
    const QStringList said = run.said();
    QVERIFY2(said.contains(words), qPrintable(said.join(QLatin1String(" / "))));
    const FaultRoads::FaultRoadRun::State after = run.state();
    QVERIFY(after.memory == run.before.memory);
    QCOMPARE(changedFiles(run.before.files, after.files), QStringList());
    keptFor = target;
}
