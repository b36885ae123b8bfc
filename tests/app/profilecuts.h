#pragma once

// A profile button's road (reset, load, switch) cut at every report: the device goes after k
// reports for each k from 0 to the number a clean run sends. After each cut the page said what
// the device took, the device holds for each of its sections the content before or the road's,
// the settings files moved only with what the device took, and a start of the program on the
// device plugged in again shows what the page showed.

#include "tests/app/faultroads.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace ProfileCuts {

using FaultRoads::FaultFamily;
using FaultRoads::FaultRoadRun;

// What the page shows of the road: the key it changed first, and the profile it is on.
struct Shown
{
    uint key = 0;
    int profile = -1;
    bool operator==(const Shown &o) const { return key == o.key && profile == o.profile; }
};

inline Shown shownOn(const FaultRoadRun &run, const FaultFamily &f)
{
    if (!run.page)
        return {};
    return {run.page->getKeyState(uint(f.key)) & 1, run.shownProfile()};
}

// One road as a user takes it on the page.
struct Road
{
    QString name;
    // Readies the page (false: the road has nothing to do on this family).
    std::function<bool(FaultRoadRun &)> ready;
    // Takes the road; gives whether the page answered it done (run.said() holds its words).
    std::function<bool(FaultRoadRun &)> take;
    // The page answers the road in one sentence, whatever became of it.
    bool oneSentence = false;
    // The settings stay byte for byte unless the device took the road whole; else only while
    // the device kept all (a file loaded in part is in the settings as far as it went).
    bool settingsOnlyWhenTaken = true;
    // Words saying the road's outcome is not known let the page stay as it was though the device
    // took it (a switch whose answer did not come); else what the device took whole is shown.
    bool unknownKeepsThePage = false;
};

// Lets what the road started from the event loop run: posted events, settings written.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline SimDevice *simOf(FaultRoadRun &run)
{
    return run.w.simulated.devices().front().get();
}

// The road on a clean device: what it changes and how many reports it sends.
struct Clean
{
    SimMemory before;
    SimMemory after;
    Shown shown;
    int reports = 0;
    // The kind of each report, in order.
    QList<SimReport::Kind> kinds;
    // Whether the device was left to take only reads after k reports: its writes went through.
    bool writesThrough(int k) const
    {
        for (int i = k; i < kinds.size(); ++i) {
            if (kinds.at(i) != SimReport::FeatureGet)
                return false;
        }
        return true;
    }
};

inline std::optional<Clean> cleanRun(const FaultFamily &f, const Road &road)
{
    FaultRoadRun run(f, DeviceFault::None);
    if (!run.open() || !road.ready(run))
        return std::nullopt;
    Clean c;
    settle();
    c.before = simOf(run)->memory();
    run.arm();
    const int sent = int(simOf(run)->received().size());
    if (!road.take(run))
        return std::nullopt;
    settle();
    c.reports = int(simOf(run)->received().size()) - sent;
    const QList<SimReport> received = simOf(run)->received();
    for (qsizetype i = sent; i < received.size(); ++i)
        c.kinds << received.at(i).kind;
    c.after = simOf(run)->memory();
    c.shown = shownOn(run, f);
    return c;
}

// What one cut left.
struct Cut
{
    QStringList findings;
    // The page said what the device took; the page, the settings and the device agree after a
    // new start.
    bool toldRight = true;
    bool agreeing = true;
};

inline Cut cutAt(const FaultFamily &f, const Road &road, const Clean &clean, int k)
{
    Cut cut;
    const auto find = [&](bool *flag, const QString &what) {
        *flag = false;
        cut.findings << QStringLiteral("k %1: %2").arg(k).arg(what);
    };
    FaultRoadRun run(f, DeviceFault::GoneAfterReports, k);
    if (!run.open() || !road.ready(run)) {
        find(&cut.agreeing, QStringLiteral("the road could not be readied"));
        return cut;
    }
    run.before = run.state();
    const Shown shownBefore = shownOn(run, f);
    run.arm();
    const bool toldDone = road.take(run);
    settle();
    const QStringList said = run.said();
    const QString saidText = said.isEmpty() ? QStringLiteral("nothing") : said.join(QLatin1String(" | "));
    const bool pageLeft = run.page;
    const Shown shown = shownOn(run, f);
    const QMap<QString, QByteArray> files = filesUnder(ProgramFolder::path());
    const SimMemory held = simOf(run)->memory();
    run.rig->clear();

    // Each section the road changes holds what it held or what the road gives it; nothing else
    // changes.
    bool taken = true;
    bool untouched = true;
    // A road that keeps to the program's files leaves the device as it was, taken.
    bool touches = false;
    QStringList neither;
    QStringList stray;
    QStringList notTaken;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const QByteArray was = run.before.memory.value(it.key());
        const QByteArray wanted = clean.after.value(it.key());
        const bool roads = clean.before.value(it.key()) != wanted;
        touches = touches || roads;
        if (it.value() != wanted && roads) {
            taken = false;
            notTaken << it.key();
        }
        if (it.value() != was)
            untouched = false;
        if (roads && it.value() != was && it.value() != wanted)
            neither << it.key();
        else if (!roads && it.value() != was)
            stray << it.key();
    }
    untouched = untouched && touches;
    if (!neither.isEmpty())
        find(&cut.agreeing, QStringLiteral("the device holds neither the content before nor the road's in ") + neither.join(QLatin1String(", ")));
    if (!stray.isEmpty())
        find(&cut.agreeing, QStringLiteral("the device holds changes the road does not make in ") + stray.join(QLatin1String(", ")));

    // A switch whose answer did not come is told as not known, which claims neither.
    const bool unknown = said.join(QLatin1Char(' ')).contains(QLatin1String("not known"));
    if (pageLeft) {
        if (road.oneSentence && said.size() != 1)
            find(&cut.toldRight, QStringLiteral("told %1 sentences: %2").arg(said.size()).arg(saidText));
        if (taken && clean.writesThrough(k) && !toldDone && !unknown)
            find(&cut.toldRight, QStringLiteral("every write went through, the page told: ") + saidText);
        if (!taken && toldDone && !unknown)
            find(&cut.toldRight, QStringLiteral("told done, the device did not take %1: %2").arg(notTaken.join(QLatin1String(", ")), saidText));
        if (!taken && said.isEmpty())
            find(&cut.toldRight, QStringLiteral("the device did not take it, the page said nothing"));
        if (untouched || (!taken && road.settingsOnlyWhenTaken && !unknown)) {
            const QStringList changed = changedFiles(run.before.files, files);
            if (!changed.isEmpty())
                find(&cut.agreeing, QStringLiteral("not taken whole, settings changed: ") + changed.join(QLatin1String(", ")));
        }
        // Words of a cut part way claim neither, but what the device took is shown as taken.
        if (taken && !(shown == clean.shown) && !(unknown && road.unknownKeepsThePage))
            find(&cut.agreeing, QStringLiteral("the device took it all, the page shows the key %1 and profile %2, a clean road %3, %4 (said: %5)")
                                    .arg(shown.key).arg(shown.profile).arg(clean.shown.key).arg(clean.shown.profile).arg(saidText));
        if (untouched && !(shown == shownBefore))
            find(&cut.agreeing, QStringLiteral("the device kept all, the page shows the key %1 and profile %2 (before %3, %4)")
                                    .arg(shown.key).arg(shown.profile).arg(shownBefore.key).arg(shownBefore.profile));
    }

    // The program started again on the device plugged in again, with the settings as left.
    if (!run.replugAndRestart()) {
        find(&cut.agreeing, QStringLiteral("the program did not start again on the device"));
        return cut;
    }
    const Shown again = shownOn(run, f);
    if (pageLeft && !unknown && !(again == shown))
        find(&cut.agreeing, QStringLiteral("the page showed the key %1 and profile %2, a new start on the device shows %3, %4 (said: %5)")
                                .arg(shown.key).arg(shown.profile).arg(again.key).arg(again.profile).arg(saidText));
    if (taken && !(again == clean.shown))
        find(&cut.agreeing, QStringLiteral("the device took it all, a new start shows the key %1 and profile %2, a clean road %3, %4")
                                .arg(again.key).arg(again.profile).arg(clean.shown.key).arg(clean.shown.profile));
    if (untouched && !(again == shownBefore))
        find(&cut.agreeing, QStringLiteral("the device kept all, a new start shows the key %1 and profile %2 (before %3, %4)")
                                .arg(again.key).arg(again.profile).arg(shownBefore.key).arg(shownBefore.profile));
    return cut;
}

// A finding a Part's behaviour forces, met on the families and roads it names.
struct Known
{
    QRegularExpression family;
    QRegularExpression road;
    QRegularExpression finding;
    const char *why;
};

// The lines each test prints at its end: road, fault, family, cuts run and how they ended.
inline QStringList &summary()
{
    static QStringList lines;
    return lines;
}

inline void printSummary()
{
    for (const QString &line : summary())
        qInfo("%s", qPrintable(line));
    summary().clear();
}

// The row of a road's gone-after-k table on one family: every k the clean road's reports give.
inline void checkEveryCut(const QString &family, const Road &road, const QList<Known> &known = {})
{
    const FaultFamily f = FaultRoads::faultFamilies().value(family);
    const std::optional<Clean> clean = cleanRun(f, road);
    if (!clean)
        QSKIP("the road has nothing to do on this family");
    const QList<int> steps = goneAfterSteps(clean->reports);
    int told = 0;
    int agreeing = 0;
    QStringList findings;
    for (int k : steps) {
        const Cut cut = cutAt(f, road, *clean, k);
        told += cut.toldRight;
        agreeing += cut.agreeing;
        for (const QString &finding : cut.findings) {
            bool isKnown = false;
            for (const Known &kn : known) {
                if (kn.family.match(family).hasMatch() && kn.road.match(road.name).hasMatch() && kn.finding.match(finding).hasMatch()) {
                    qInfo("known (%s): %s", kn.why, qPrintable(finding));
                    isKnown = true;
                    break;
                }
            }
            if (!isKnown)
                findings << finding;
        }
    }
    const QString ks = steps.size() == clean->reports + 1
                           ? QStringLiteral("k 0-%1").arg(clean->reports)
                           : QStringLiteral("k sampled of 0-%1").arg(clean->reports);
    const bool all = told == steps.size() && agreeing == steps.size();
    summary() << QStringLiteral("%1, gone after k: %2: %3 cuts (%4), %5")
                     .arg(road.name, family)
                     .arg(steps.size())
                     .arg(ks,
                          all ? QStringLiteral("every one told and agreeing")
                              : QStringLiteral("%1 told as taken, %2 agreeing").arg(told).arg(agreeing));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1String("\n"))));
}

} // namespace ProfileCuts
