#pragma once

// The macro roads (bind a macro file, Apply edited macros, rename or remove a macro file or
// folder a key plays, record a macro on the fly) under every cut: write refused, reads failing
// at start, and the device gone after k reports for every k up to the reports the road sends.
// Each cut is judged by the same rule: the page says what failed and tells nothing as done that
// the device did not take; page, settings files and device agree, also once the device is
// plugged in again and the program started again.

#include "tests/app/faultroads.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <map>

namespace FaultRoads {

// Drives a family's on-the-fly recording on its device, from the start of the recording to the
// key that gets the macro; key is the key it gives the macro. Empty for a family without one.
struct Recorder
{
    int key = -1;
    std::function<void(FaultRoadRun &)> record;
    // What the user sets up on the page before the recording (the key that starts it): false
    // when the page could not. Empty when the device needs nothing.
    std::function<bool(FaultRoadRun &)> prepare;
};

// The families' recorders, from macrorecorders.h (tst_roadrecordmacro.cpp only).
using RecorderTable = QMap<QString, Recorder>;

namespace MacroRoad {

// The events the program posts itself (settings files, the page's refresh) are handled; no
// timer is waited on.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Reports the device was sent (feature sets and outputs) in its received list from index from.
inline int writesFrom(SimDevice *device, qsizetype from)
{
    if (!device)
        return 0;
    const QList<SimReport> received = device->received();
    int writes = 0;
    for (qsizetype i = from; i < received.size(); ++i) {
        if (received.at(i).kind != SimReport::FeatureGet)
            ++writes;
    }
    return writes;
}

inline bool macroModified(QObject *page)
{
    bool modified = false;
    return page && QMetaObject::invokeMethod(page, "isMacroModified", Q_RETURN_ARG(bool, modified)) && modified;
}

// What the rule compares of one program: the page's key, the name its settings give it, whether
// the page holds an edited macro not yet applied, the device's memory.
struct Seen
{
    bool page = false;
    uint keyState = 0;
    QString named;
    bool modified = false;
    QMap<QString, QByteArray> files;
    SimMemory memory;
};

// The settings' files only (the macro files a road may make or remove are judged apart).
inline QStringList changedSettings(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    return changedFiles(before, after).filter(QRegularExpression(QStringLiteral("\\.ini$")));
}

// The name the road's macro has in the settings; "" when none names it.
inline QString nameOfRoad(FaultRoad road, const QMap<QString, QByteArray> &files)
{
    // A recording's file is named by its time.
    if (road == FaultRoad::RecordMacro)
        return settingsName(files, QStringLiteral("OTF_"));
    const QString name = settingsName(files, QStringLiteral("fireball"));
    if (!name.isEmpty() || road != FaultRoad::RenameMacroFile)
        return name;
    return settingsName(files, QStringLiteral("meteor"));
}

inline Seen seen(const FaultRoadRun &run, FaultRoad road, int key)
{
    settle();
    Seen s;
    s.files = filesUnder(ProgramFolder::path());
    s.named = nameOfRoad(road, s.files);
    if (run.page) {
        s.page = true;
        s.keyState = run.page->getKeyState(uint(key)) & 1;
        s.modified = macroModified(run.page);
    }
    if (run.rig && run.rig->device())
        s.memory = run.rig->device()->memory();
    return s;
}

// The key the road works on: a family's recording gives its macro to a key of its own.
inline int roadKey(const FaultFamily &f, FaultRoad road, const RecorderTable &recorders, const QString &family)
{
    return road == FaultRoad::RecordMacro ? recorders.value(family).key : f.key;
}

// Readies the road on the page (the macro file a key plays, for every road but bind and record):
// false when the start-up left the key unable to take it.
inline bool ready(FaultRoadRun &run, FaultRoad road, const Recorder &recorder = {})
{
    const FaultFamily &f = run.f;
    switch (road) {
    case FaultRoad::BindMacro:
        run.roadFile = run.macroFile(QStringLiteral("fireball.ahk"), QString(), FaultRoadRun::MacroLength::Chained);
        return !run.roadFile.isEmpty();
    case FaultRoad::RecordMacro:
        if (!recorder.prepare)
            return true;
        if (!recorder.prepare(run))
            return false;
        settle();
        return true;
    case FaultRoad::ApplyMacro:
        run.roadFile = run.macroFile(QStringLiteral("fireball.ahk"), QString(), FaultRoadRun::MacroLength::Chained);
        break;
    default:
        run.roadFile = run.macroFile(QStringLiteral("fireball.ahk"), QStringLiteral("Setquux"),
                                     FaultRoadRun::MacroLength::Chained);
        break;
    }
    f.bindMacro(run.page, f.key, run.roadFile);
    settle();
    // A page that could not read its keys may show a key it never changed: the settings say
    // whether the key plays the file.
    if (!(run.page->getKeyState(uint(f.key)) & 1) || settingsName(filesUnder(ProgramFolder::path()), QStringLiteral("fireball")).isEmpty())
        return false;
    if (road == FaultRoad::ApplyMacro) {
        // The user edits the macro: the device plays the old one until Apply.
        QFile edited(run.roadFile);
        if (!edited.open(QIODevice::WriteOnly))
            return false;
        edited.write(Macro::encodeMacroText(FaultRoadRun::chainedMacroLines(f.chainedMacroKeys - 3)));
        edited.close();
        return macroModified(run.page);
    }
    return true;
}

// Runs the road (armed already); the operation's answer where it gives one.
inline std::optional<bool> drive(FaultRoadRun &run, FaultRoad road, const Recorder &recorder)
{
    const FaultFamily &f = run.f;
    DevicePageWindow *page = run.page;
    const QString folder = QFileInfo(run.roadFile).absolutePath();
    std::optional<bool> answer;
    switch (road) {
    case FaultRoad::BindMacro: answer = f.bindMacro(page, f.key, run.roadFile); break;
    case FaultRoad::ApplyMacro: QMetaObject::invokeMethod(page, "applyMacros"); break;
    case FaultRoad::RenameMacroFile:
        answer = !page->renameMacroFile(run.roadFile, folder + QStringLiteral("/meteor.ahk")).isEmpty();
        break;
    case FaultRoad::RenameMacroFolder:
        answer = page->renameFolder(folder, QFileInfo(folder).absolutePath() + QStringLiteral("/Otherquux"));
        break;
    // Asked whether the keys that play it may lose it: Remove.
    case FaultRoad::RemoveMacroFile:
        MsgBox::setAnswer(0);
        page->rmFile(run.roadFile);
        MsgBox::setAnswer(-1);
        break;
    case FaultRoad::RemoveMacroFolder:
        MsgBox::setAnswer(0);
        page->rmdir(folder);
        MsgBox::setAnswer(-1);
        break;
    case FaultRoad::RecordMacro: recorder.record(run); break;
    default: break;
    }
    settle();
    return answer;
}

// A chain of the device's macro memory as the keyboard plays it from block first: its records
// assembled, or empty when the chain is malformed or leaves the memory.
inline QByteArray playedChain(Keyboard::MacroLayout layout, const QByteArray &section, int first,
                              QList<int> *chain = nullptr)
{
    if (layout.blockSize <= 0 || section.size() < layout.blockSize)
        return QByteArray();
    layout.blockCount = int(section.size() / layout.blockSize);
    const int size = layout.blockSize;
    Keyboard::MacroMemory memory(
        layout,
        [&section, size](int block, uchar *into) {
            std::copy_n(section.constData() + qsizetype(block) * size, size, reinterpret_cast<char *>(into));
            return true;
        },
        [](int, const uchar *) { return false; });
    QByteArray played;
    return memory.assemble(first, &played, chain) == Keyboard::MacroMemory::Assembly::Whole ? played : QByteArray();
}

// The blocks of the memory that differ between two of its states.
inline QList<int> changedBlocks(const Keyboard::MacroLayout &layout, const QByteArray &before, const QByteArray &after)
{
    const int size = layout.blockSize;
    QList<int> changed;
    for (int b = 0; size > 0 && qsizetype(b + 1) * size <= after.size(); ++b) {
        if (before.mid(qsizetype(b) * size, size) != after.mid(qsizetype(b) * size, size))
            changed << b;
    }
    return changed;
}

// The block whose chain, on a device with no fault, reaches every block the road changed: the
// first block of the macro the road wrote; -1 when the road changed no block.
inline int chainHead(const Keyboard::MacroLayout &layout, const QByteArray &before, const QByteArray &after)
{
    const QList<int> changed = changedBlocks(layout, before, after);
    for (int head : changed) {
        QList<int> chain;
        if (playedChain(layout, after, head, &chain).isEmpty())
            continue;
        if (std::all_of(changed.cbegin(), changed.cend(), [&chain](int b) { return chain.contains(b); }))
            return head;
    }
    return -1;
}

// A road run on a device with no fault: the reports it sends and what it leaves.
struct Clean
{
    bool readied = false;
    int reports = 0;
    Seen before;
    Seen after;
    QStringList said;
    // The chain the road wrote, and what it played before and after.
    int chainHead = -1;
    int chainBlocks = 0;
    QByteArray chainBefore;
    QByteArray chainAfter;
};

// One cut's verdict.
struct Cut
{
    bool told = false;
    QStringList findings;
};

// The texts said in a faulty run that a clean run does not say: what the page tells of a fault.
inline QStringList toldOfFault(const QStringList &said, const Clean &clean)
{
    QStringList told;
    for (const QString &text : said) {
        if (!clean.said.contains(text))
            told << text;
    }
    return told;
}

inline Clean cleanRun(const FaultFamily &f, FaultRoad road, const Recorder &recorder, int key)
{
    Clean c;
    FaultRoadRun run(f, DeviceFault::None);
    if (!run.open() || !ready(run, road, recorder))
        return c;
    c.readied = true;
    c.before = seen(run, road, key);
    run.arm();
    const qsizetype from = run.rig->device()->received().size();
    drive(run, road, recorder);
    c.reports = writesFrom(run.rig->device(), from);
    c.after = seen(run, road, key);
    c.said = run.said();
    if (f.macroChains) {
        const QString section = QStringLiteral("macros");
        const QByteArray before = c.before.memory.value(section);
        const QByteArray after = c.after.memory.value(section);
        c.chainHead = chainHead(*f.macroChains, before, after);
        if (c.chainHead >= 0) {
            c.chainBefore = playedChain(*f.macroChains, before, c.chainHead);
            c.chainAfter = playedChain(*f.macroChains, after, c.chainHead);
            c.chainBlocks = int(changedBlocks(*f.macroChains, before, after).size());
        }
    }
    return c;
}

// The road under one fault (for the device gone, after k reports), judged.
inline Cut runCut(const FaultFamily &f, FaultRoad road, DeviceFault fault, int k, const Clean &clean,
                  const Recorder &recorder, int key)
{
    Cut cut;
    const auto find = [&cut](const QString &text) { cut.findings << text; };
    auto faulty = std::make_unique<FaultRoadRun>(f, fault, k);
    FaultRoadRun &run = *faulty;
    if (!run.open()) {
        find(QStringLiteral("the page did not open"));
        return cut;
    }
    if (!ready(run, road, recorder)) {
        // After reads that failed a key may take no macro: nothing to run the road on.
        if (fault != DeviceFault::ReadsFailAtStart)
            find(QStringLiteral("the road could not be readied before the fault"));
        return cut;
    }
    const Seen before = seen(run, road, key);
    run.arm();
    const std::optional<bool> answer = drive(run, road, recorder);
    run.rig->clear();
    const Seen after = seen(run, road, key);
    const QStringList told = toldOfFault(run.said(), clean);
    cut.told = !told.isEmpty();
    const QString toldText = told.isEmpty() ? QStringLiteral("nothing") : told.join(QLatin1String(" | "));
    const bool writes = clean.after.memory != clean.before.memory;
    // The change is what the road leaves changed on a device with no fault: a section it only
    // passes through (a recording's light) is not part of it.
    bool untouched = true;
    bool taken = writes;
    for (auto it = clean.after.memory.cbegin(); it != clean.after.memory.cend(); ++it) {
        if (clean.before.memory.value(it.key()) == it.value())
            continue;
        untouched = untouched && after.memory.value(it.key()) == before.memory.value(it.key());
        taken = taken && after.memory.value(it.key()) == it.value();
    }
    // A page whose device went judges no edited macro against it: its mark is not weighed then.
    const bool plugged = run.rig->device() && run.rig->device()->isPlugged();
    const bool fileKept = road != FaultRoad::RemoveMacroFile && road != FaultRoad::RemoveMacroFolder
                          ? true : QFile::exists(run.roadFile);

    if (!after.page) {
        // The window went with the device: what a new start shows is judged below.
    } else if (!writes || f.programOnly) {
        // The road keeps to the program's files here: it ends as on a device with no fault.
        if (after.keyState != clean.after.keyState)
            find(QStringLiteral("the key shows %1 where a device with no fault shows %2").arg(after.keyState).arg(clean.after.keyState));
        if (after.named.isEmpty() != clean.after.named.isEmpty())
            find(QStringLiteral("the settings name the macro as \"%1\", on a device with no fault \"%2\"")
                     .arg(after.named, clean.after.named));
    } else if (taken) {
        // Cut off part way, the page may say that what the device holds is not known until it
        // is met again: true of a change the device took, too.
        const bool onlyNotKnown = !plugged && std::all_of(told.cbegin(), told.cend(), [](const QString &text) {
            return text.contains(QLatin1String("is not known"));
        });
        if (cut.told && !onlyNotKnown)
            find(QStringLiteral("the device took the change, the page told: ") + toldText);
        if (answer && !*answer)
            find(QStringLiteral("the device took the change, the operation answered failure"));
        if (after.keyState != clean.after.keyState)
            find(QStringLiteral("the device took the change, the page shows the key as before"));
        if (after.named.isEmpty() != clean.after.named.isEmpty())
            find(QStringLiteral("the device took the change, the settings name the macro as \"%1\"").arg(after.named));
        if (road == FaultRoad::ApplyMacro && plugged && after.modified)
            find(QStringLiteral("the device took the edited macro, the page marks it not applied"));
    } else if (fault == DeviceFault::ReadsFailAtStart && !untouched) {
        // Written after reads that failed: only what a device that read whole gets.
        QStringList wrong;
        const SimMemory untouchedMemory = run.rig->untouched();
        for (auto it = clean.after.memory.cbegin(); it != clean.after.memory.cend(); ++it) {
            const bool startOnly = clean.before.memory.value(it.key()) == it.value()
                                   && after.memory.value(it.key()) == untouchedMemory.value(it.key());
            if (after.memory.value(it.key()) != it.value() && after.memory.value(it.key()) != before.memory.value(it.key())
                && !startOnly)
                wrong << it.key();
        }
        if (!wrong.isEmpty())
            find(QStringLiteral("after reads that failed, written otherwise than on a device that read whole: ")
                 + wrong.join(QLatin1String(", ")));
    } else {
        // Not taken, or taken in part: said, answered false, and the program as before.
        if (!cut.told)
            find(QStringLiteral("the device did not take the change (%1), the page said nothing")
                     .arg(untouched ? QStringLiteral("nothing reached it") : QStringLiteral("it took a part")));
        if (answer && *answer)
            find(QStringLiteral("the device did not take the change, the operation answered success"));
        // A recording cut off while the keys are silenced leaves them so on the device, as the
        // page shows them; the next start gives them back (judged below).
        const bool silenced = road == FaultRoad::RecordMacro && !untouched;
        if (after.keyState != before.keyState && !silenced)
            find(QStringLiteral("the device did not take the change, the page shows the key changed"));
        if (after.named != before.named)
            find(QStringLiteral("the device did not take the change, the settings name the macro \"%1\" (before \"%2\")")
                     .arg(after.named, before.named));
        if (!fileKept)
            find(QStringLiteral("the device did not take the removal, the macro file went"));
        if (road == FaultRoad::ApplyMacro && plugged && !after.modified)
            find(QStringLiteral("the device did not take the edited macro, the page marks it applied"));
        if (untouched && road != FaultRoad::RecordMacro) {
            const QStringList changed = changedSettings(before.files, after.files);
            if (!changed.isEmpty())
                find(QStringLiteral("nothing reached the device, the settings changed: ") + changed.join(QLatin1String(", ")));
        }
    }

    // Cut anywhere, the chain the road writes plays its old macro or its new one, never a head
    // that goes on into blocks not yet written.
    if (clean.chainHead >= 0 && run.rig->device()) {
        const QByteArray played = playedChain(*f.macroChains, run.rig->device()->memory().value(QStringLiteral("macros")),
                                              clean.chainHead);
        if (played != clean.chainBefore && played != clean.chainAfter)
            find(QStringLiteral("the macro chain from block %1 plays neither the old macro nor the new one (%2)")
                     .arg(clean.chainHead)
                     .arg(played.isEmpty() ? QStringLiteral("malformed") : QStringLiteral("%1 bytes").arg(played.size())));
    }

    // Plugged in again, the program started again: it meets the key as the page left it.
    if (!run.replugAndRestart()) {
        find(QStringLiteral("the program did not open the device again"));
        return cut;
    }
    const Seen again = seen(run, road, key);
    const QString held = untouched ? QStringLiteral("untouched") : taken ? QStringLiteral("as with no fault") : QStringLiteral("changed");
    // A page opened on reads that failed shows a copy the device never gave: it is judged by
    // what the device holds, as the new start reads it.
    const bool pageShown = after.page && fault != DeviceFault::ReadsFailAtStart;
    const bool givenBack = road == FaultRoad::RecordMacro && !taken && again.keyState == before.keyState;
    if (pageShown && again.keyState != after.keyState && !givenBack)
        find(QStringLiteral("after a restart the key shows %1, the page showed %2 (device %3; told: %4)")
                 .arg(again.keyState)
                 .arg(after.keyState)
                 .arg(held, toldText));
    if (writes && !f.programOnly) {
        // The old macro or the new one, as the device holds it.
        const uint expected = untouched ? clean.before.keyState : taken ? clean.after.keyState : again.keyState;
        if (again.keyState != expected || (again.keyState != clean.before.keyState && again.keyState != clean.after.keyState))
            find(QStringLiteral("after a restart the key shows %1 on a device %2 (with no fault %3, then %4)")
                     .arg(again.keyState)
                     .arg(held)
                     .arg(clean.before.keyState)
                     .arg(clean.after.keyState));
    }
    if (pageShown && road != FaultRoad::ApplyMacro && again.named.isEmpty() != after.named.isEmpty())
        find(QStringLiteral("after a restart the settings name the macro as \"%1\", before it as \"%2\"")
                 .arg(again.named, after.named));
    if (pageShown && road == FaultRoad::ApplyMacro && !cut.told && (again.named.isEmpty() || again.modified))
        find(QStringLiteral("shown as applied, but after a restart the device plays another macro (named \"%1\")").arg(again.named));
    return cut;
}

// The rows of a macro road's table: road, fault, family.
inline void addRows(const QList<std::pair<FaultRoad, const char *>> &roads, const QStringList &families = {})
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("fault");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (const auto &[road, roadName] : roads) {
        for (DeviceFault fault : {DeviceFault::WriteRefused, DeviceFault::ReadsFailAtStart, DeviceFault::GoneAfterReports}) {
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                if (!families.isEmpty() && !families.contains(it.key()))
                    continue;
                QTest::addRow("%s, %s: %s", roadName, qPrintable(FaultRig::nameOf(fault)), qPrintable(it.key()))
                    << it.key() << int(road) << int(fault);
            }
        }
    }
}

inline QString roadName(FaultRoad road)
{
    switch (road) {
    case FaultRoad::BindMacro: return QStringLiteral("bind a macro");
    case FaultRoad::ApplyMacro: return QStringLiteral("apply an edited macro");
    case FaultRoad::RenameMacroFile: return QStringLiteral("rename a macro file");
    case FaultRoad::RemoveMacroFile: return QStringLiteral("remove a macro file");
    case FaultRoad::RenameMacroFolder: return QStringLiteral("rename a macro folder");
    case FaultRoad::RemoveMacroFolder: return QStringLiteral("remove a macro folder");
    case FaultRoad::RecordMacro: return QStringLiteral("record a macro on the fly");
    default: return QStringLiteral("road %1").arg(int(road));
    }
}

// The rows' figures, for the closing note: one line a family, road and fault.
inline QStringList &summary()
{
    static QStringList lines;
    return lines;
}

inline void printSummary()
{
    for (const QString &line : summary())
        qInfo("%s", qPrintable(line));
}

// The clean runs, one per family and road: a table's rows share them.
inline const Clean &cleanFor(const QString &family, FaultRoad road, const Recorder &recorder, int key)
{
    static std::map<std::pair<QString, int>, Clean> runs;
    const auto id = std::make_pair(family, int(road));
    auto it = runs.find(id);
    if (it == runs.end())
        it = runs.emplace(id, cleanRun(faultFamilies().value(family), road, recorder, key)).first;
    return it->second;
}

// A row: the road on the family's page under the fault, for the device gone after each k from
// 0 to the reports a clean run sends.
inline void check(const RecorderTable &recorders = {})
{
    QFETCH(QString, family);
    QFETCH(int, road);
    QFETCH(int, fault);
    const FaultFamily f = faultFamilies().value(family);
    const Recorder recorder = recorders.value(family);
    const int key = roadKey(f, FaultRoad(road), recorders, family);
    const Clean &clean = cleanFor(family, FaultRoad(road), recorder, key);
    QVERIFY2(clean.readied, "the road could not be readied on a device with no fault");
    // A road that writes a chain of blocks is cut at every report: a chain written in the wrong
    // order is whole again a few reports later.
    const bool writesChain = clean.chainBlocks > 1;
    const QList<int> ks = DeviceFault(fault) != DeviceFault::GoneAfterReports ? QList<int>{1}
                          : writesChain ? goneAfterSteps(clean.reports, 0, clean.reports)
                                        : goneAfterSteps(clean.reports);
    QStringList findings;
    int told = 0;
    int agreeing = 0;
    for (int k : ks) {
        const Cut cut = runCut(f, FaultRoad(road), DeviceFault(fault), k, clean, recorder, key);
        told += cut.told ? 1 : 0;
        agreeing += cut.findings.isEmpty() ? 1 : 0;
        const QString at = DeviceFault(fault) == DeviceFault::GoneAfterReports ? QStringLiteral("k=%1: ").arg(k) : QString();
        for (const QString &finding : cut.findings)
            findings << at + finding;
    }
    summary() << QStringLiteral("%1, %2: %3: %4 reports, %8 chained blocks, %5 k run, %6 told, %7/%5 agreeing")
                     .arg(roadName(FaultRoad(road)), FaultRig::nameOf(DeviceFault(fault)), family)
                     .arg(clean.reports)
                     .arg(ks.size())
                     .arg(told)
                     .arg(agreeing)
                     .arg(clean.chainBlocks);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1String("\n   "))));
}

} // namespace MacroRoad

} // namespace FaultRoads
