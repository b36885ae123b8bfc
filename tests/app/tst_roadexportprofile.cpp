#include "tests/app/faultroads.h"
#include "tests/kit/filefault.h"

#include <QTest>

using namespace FaultRoads;

// Exporting a profile, on every family, with the device failing under it: a file the export
// writes is one the family's own import takes; else the export answers false, the file that
// was there stays as it was, and the page says why.
class TestRoadExportProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void exportedFileLoads_data() { addRoadRows({{FaultRoad::ExportProfile, "export a profile"}}); }
    void exportedFileLoads();
    void longNameIsProposedShortEnough_data();
    void longNameIsProposedShortEnough();
    void fileFaultIsToldWithItsReason_data();
    void fileFaultIsToldWithItsReason();
};

namespace {

// Not a fault of the step's hook: the file system itself is full.
constexpr int OnASmallFileSystem = -1;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestRoadExportProfile::exportedFileLoads()
{
    QFETCH(QString, family);
    QFETCH(int, fault);
    const FaultFamily f = faultFamilies().value(family);
    // A file a clean device of the model made sits where the export writes. One program at a
    // time.
    QTemporaryDir kept;
    const QString target = profileFromCleanDevice(f, kept.path());
    QVERIFY(!target.isEmpty());
    const QByteArray old = bytesOf(target);
    QVERIFY(!old.isEmpty());

    auto faulty = std::make_unique<FaultRoadRun>(f, DeviceFault(fault));
    QVERIFY(faulty->open());
    faulty->arm();
    faulty->dialogs.answer = target;
    const QString answer = faulty->page->profileSave(0);
    QTest::qWait(50);
    faulty->rig->clear();
    const QStringList said = faulty->said();
    if (answer.isEmpty()) {
        QVERIFY2(!said.isEmpty(), "the page said nothing of the refusal");
        QVERIFY2(said.filter(QLatin1String("Profile exported")).isEmpty(), qPrintable(said.join(QLatin1String(" | "))));
        // Nothing could be written, whatever the file: its name is no reason.
        if (DeviceFault(fault) == DeviceFault::ReadsFailAtStart)
            QVERIFY2(said.filter(QLatin1String("could not be written")).isEmpty(), qPrintable(said.join(QLatin1String(" | "))));
        QCOMPARE(bytesOf(target), old);
        return;
    }
    QCOMPARE(answer, target);
    // What was written the model's own import takes. A keyboard that keeps its keys in the
    // program takes nothing from the file, whose paths are those of its own program folder.
    std::unique_ptr<FaultRoadRun> clean;
    if (f.programOnly && faulty->page) {
        clean = std::move(faulty);
    } else {
        faulty.reset();
        clean = std::make_unique<FaultRoadRun>(f, DeviceFault::None);
        QVERIFY(clean->open());
    }
    clean->arm();
    const SimMemory held = clean->rig->device()->memory();
    clean->dialogs.answer = target;
    // Another program exported it: asked whether it is of this model or of an edition that
    // shares its files, the user says this one.
    MsgBox::setAnswer(0);
    QVERIFY2(!clean->page->profileLoad(0).isEmpty(),
             qPrintable(QStringLiteral("the exported file is refused: ") + clean->said().join(QLatin1String(" | "))));
    if (f.programOnly || DeviceFault(fault) != DeviceFault::ReadsFailAtStart)
        return;
    // The file carries what the device held, which a like device that read whole holds too:
    // loaded there, it changes nothing. A block that never read goes in as it was left.
    const SimMemory after = clean->rig->device()->memory();
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (held.value(it.key()) != it.value())
            changed << it.key();
    }
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("the file changed the device: ") + changed.join(QLatin1String(", "))));
}

void TestRoadExportProfile::fileFaultIsToldWithItsReason_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    const struct
    {
        FileWrite::Fault fault;
        const char *name;
        const char *reason;
    } faults[] = {{FileWrite::Fault::NoSpace, "no space", "no space left on the device"},
                  {FileWrite::Fault::Refused, "refused", "permission denied"},
                  {FileWrite::Fault::ShortWrite, "short write", "the disk took only part of it"}};
    const QStringList families = faultFamilies().keys();
    for (const QString &family : families) {
        for (const auto &f : faults)
            QTest::addRow("%s, %s", qPrintable(family), f.name) << family << int(f.fault) << QString::fromLatin1(f.reason);
        QTest::addRow("%s, a full tmpfs", qPrintable(family)) << family << OnASmallFileSystem
                                                            << QStringLiteral("no space left on the device");
    }
}

// The disk fails under the export: the page names the file and the system's reason, says
// nothing of an export, and the file that was there keeps its bytes.
void TestRoadExportProfile::fileFaultIsToldWithItsReason()
{
    QFETCH(QString, family);
    QFETCH(int, fault);
    QFETCH(QString, reason);
    // These families' exports write their files past the program's one write step.
    const FaultFamily f = faultFamilies().value(family);
    QTemporaryDir made;
    QString target = profileFromCleanDevice(f, made.path());
    QVERIFY(!target.isEmpty());
    const QByteArray old = bytesOf(target);
    const QString name = QFileInfo(target).fileName();
    std::unique_ptr<SmallFileSystem> full;
    if (fault == OnASmallFileSystem) {
        full = std::make_unique<SmallFileSystem>(QList<QPair<QString, QByteArray>>{{name, old}});
        if (!full->why().isEmpty())
            QSKIP(qPrintable(full->why()));
        target = full->path(name);
    }

    FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    run.arm();
    run.dialogs.answer = target;
    QString answer;
    {
        const FileFaultScope scope{full ? FileWrite::Fault::None : FileWrite::Fault(fault)};
        answer = run.page->profileSave(0);
    }
    const QStringList said = run.said();
    const QString told = said.join(QLatin1String(" | "));
    QVERIFY2(answer.isEmpty(), qPrintable(told));
    QVERIFY2(said.filter(QLatin1String("Profile exported")).isEmpty(), qPrintable(told));
    const QString sentence = QFileInfo(target).fileName() + QStringLiteral(" could not be written: ") + reason + QLatin1Char('.');
    QVERIFY2(!said.filter(sentence).isEmpty(), qPrintable(told));
    QCOMPARE(bytesOf(target), old);
    const QStringList left = full ? full->names() : QDir(made.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{name});
}

void TestRoadExportProfile::longNameIsProposedShortEnough_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    const QString letters = QString(287, QLatin1Char('a'));
    // Three bytes each: short enough in characters, not in bytes.
    const QString chinese = QString(120, QChar(0x914D));
    // Four bytes each, two characters in a QString: cut whole.
    QString faces;
    for (int i = 0; i < 70; ++i)
        faces += QString::fromUcs4(U"\U0001F600", 1);
    const QStringList families = faultFamilies().keys();
    for (const QString &family : families) {
        QTest::addRow("%s, 287 letters", qPrintable(family)) << family << letters;
        QTest::addRow("%s, 120 Chinese characters", qPrintable(family)) << family << chinese;
        QTest::addRow("%s, 70 faces", qPrintable(family)) << family << faces;
    }
}

// A profile name longer than a file name can be: the Export dialog proposes one the file system
// takes, with the family's extension, which saves and loads; a name typed too long is refused
// with the reason.
void TestRoadExportProfile::longNameIsProposedShortEnough()
{
    QFETCH(QString, family);
    QFETCH(QString, name);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    QVERIFY(run.page->profileRename(0, QString(), name));
    run.arm();
    const QString path = ProfileDialogs::exportWithProposedName(*run.page, run.dialogs, 0);
    const QString said = run.said().join(QLatin1String(" | "));
    QVERIFY2(!path.isEmpty(), qPrintable(said));
    QVERIFY(QFile::exists(path));
    const QString proposed = QFileInfo(run.dialogs.asked.first().section(QLatin1Char('|'), 2, 2)).fileName();
    QCOMPARE(QFileInfo(path).fileName(), proposed);
    QVERIFY2(QFile::encodeName(proposed).size() <= 255, qPrintable(proposed));
    const QString extension = run.dialogs.asked.first().section(QLatin1Char('|'), 3).section(QLatin1String("*."), 1).chopped(1);
    QVERIFY(!extension.isEmpty());
    QVERIFY2(proposed.endsWith(QLatin1Char('.') + extension), qPrintable(proposed));
    // Cut at a character: what is left is the name's beginning, whole.
    const QString kept = proposed.chopped(extension.size() + 1);
    QVERIFY(kept.size() > 40);
    QVERIFY(name.startsWith(kept));
    run.dialogs.answer = path;
    QVERIFY2(!run.page->profileLoad(0).isEmpty(), qPrintable(run.said().join(QLatin1String(" | "))));

    run.arm();
    run.dialogs.answer = QFileInfo(path).absolutePath() + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    QCOMPARE(run.page->profileSave(0), QString());
    QVERIFY(!QFile::exists(run.dialogs.answer));
    const QStringList refused = run.said();
    QVERIFY2(!refused.filter(QLatin1String("too long")).isEmpty(), qPrintable(refused.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestRoadExportProfile)
#include "tst_roadexportprofile.moc"
