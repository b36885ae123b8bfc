#include "tests/app/faultroads.h"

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
};

namespace {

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

QTEST_MAIN(TestRoadExportProfile)
#include "tst_roadexportprofile.moc"
