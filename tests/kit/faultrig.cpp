#include "tests/kit/faultrig.h"

#include "framework/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QReadLocker>

QString FaultRig::nameOf(DeviceFault fault)
{
    switch (fault) {
    case DeviceFault::None: return QStringLiteral("no fault");
    case DeviceFault::ReadsFailAtStart: return QStringLiteral("reads fail at start");
    case DeviceFault::WriteRefused: return QStringLiteral("write refused");
    case DeviceFault::GoneAfterReports: return QStringLiteral("gone");
    }
    return QString();
}

QList<int> goneAfterSteps(int reports, int first, int everyUpTo)
{
    QList<int> steps;
    if (reports <= everyUpTo) {
        for (int k = first; k <= reports; ++k)
            steps << k;
        return steps;
    }
    for (int k : {first, first + 1, first + 2, first + 3, reports / 4, reports / 2, 3 * reports / 4, reports - 2, reports - 1,
                  reports}) {
        if (k >= first && (steps.isEmpty() || k > steps.last()))
            steps << k;
    }
    return steps;
}

int reportsBeforeCommand(const SimDevice &device, quint8 command)
{
    const QList<SimReport> reports = device.received();
    for (int i = 0; i < reports.size(); ++i) {
        const SimReport &r = reports.at(i);
        if (r.kind == SimReport::FeatureSet && r.data.size() > 1 && quint8(r.data.at(1)) == command)
            return i;
    }
    return -1;
}

void FaultRig::start()
{
    if (headsets) {
        pristine = headsets->chipState();
        headsets->failReads(kind == DeviceFault::ReadsFailAtStart);
        return;
    }
    QReadLocker locker(&anchor->lock);
    SimDevice *sim = anchor->device;
    if (!sim)
        return;
    pristine = sim->memory();
    if (kind != DeviceFault::ReadsFailAtStart)
        return;
    sim->setReadsFail(true);
    sim->refuseTransfers({SimReport::FeatureGet});
}

void FaultRig::started()
{
    if (headsets) {
        headsets->failReads(false);
        return;
    }
    QReadLocker locker(&anchor->lock);
    SimDevice *sim = anchor->device;
    if (!sim || kind != DeviceFault::ReadsFailAtStart)
        return;
    sim->setReadsFail(false);
    sim->refuseTransfers({});
}

void FaultRig::operation()
{
    if (headsets) {
        if (kind == DeviceFault::WriteRefused)
            headsets->refuseSets(true);
        else if (kind == DeviceFault::GoneAfterReports)
            headsets->goneAfterSets(count, unplugHeadset);
        return;
    }
    QReadLocker locker(&anchor->lock);
    SimDevice *sim = anchor->device;
    if (!sim)
        return;
    if (kind == DeviceFault::WriteRefused)
        sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    else if (kind == DeviceFault::GoneAfterReports)
        sim->unplugAfterReports(count);
}

void FaultRig::clear()
{
    if (headsets) {
        headsets->clearFaults();
        return;
    }
    QReadLocker locker(&anchor->lock);
    SimDevice *sim = anchor->device;
    if (!sim)
        return;
    sim->setReadsFail(false);
    sim->refuseTransfers({});
    sim->unplugAfterReports(-1);
}

QMap<QString, QByteArray> filesUnder(const QString &folder, const std::function<bool(const QString &)> &skip)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        if (skip && skip(name))
            continue;
        QFile file(path);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QMap<QString, QByteArray> settingsFiles()
{
    // Read often while a change is waited for: the packs and the simulated devices' memory are
    // not read at all.
    return filesUnder(ProgramFolder::path(), [](const QString &name) {
        return name.startsWith(QLatin1String("Simulated/")) || name.endsWith(QLatin1String(".qrs"));
    });
}

QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key(), QByteArray("<gone>")) != it.value())
            changed << it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key();
    }
    return changed;
}
