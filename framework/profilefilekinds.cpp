#include "framework/profilefilekinds.h"

#include "framework/atomicfile.h"
#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSettings>

namespace ProfileFileKinds {

namespace {

struct Table
{
    QMutex lock;
    QList<Kind> kinds;
    QHash<QString, Fits> fits;
};

Table &table()
{
    static Table t;
    return t;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ProfileFileKinds", text);
}

// "the A", "the A or the B".
QString theModels(const QStringList &models)
{
    QStringList named;
    for (const QString &m : models)
        named << tr("the %1").arg(m);
    if (named.size() < 2)
        return named.value(0);
    const QString last = named.takeLast();
    return tr("%1 or %2").arg(named.join(QStringLiteral(", ")), last);
}

QList<Kind> kindsNow()
{
    Table &t = table();
    QMutexLocker locked(&t.lock);
    return t.kinds;
}

// One export of the program: the file's bytes as a hash, the model that wrote it.
struct Export
{
    QString hash;
    int deviceId = -1;
    QString model;
};

const QString ExportsGroup = QStringLiteral("ExportedProfiles");

QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<Export> readExports(QSettings &settings)
{
    QList<Export> exports;
    const int count = settings.beginReadArray(ExportsGroup);
    for (int i = 0; i < count && i < KeptExports; ++i) {
        settings.setArrayIndex(i);
        Export e{settings.value(QStringLiteral("hash")).toString(), settings.value(QStringLiteral("device"), -1).toInt(),
                 settings.value(QStringLiteral("model")).toString()};
        if (!e.hash.isEmpty())
            exports.append(e);
    }
    settings.endArray();
    return exports;
}

void writeExports(QSettings &settings, const QList<Export> &exports)
{
    settings.remove(ExportsGroup);
    settings.beginWriteArray(ExportsGroup, int(exports.size()));
    for (int i = 0; i < exports.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("hash"), exports.at(i).hash);
        settings.setValue(QStringLiteral("device"), exports.at(i).deviceId);
        settings.setValue(QStringLiteral("model"), exports.at(i).model);
    }
    settings.endArray();
    FileWrite::saveSettings(settings);
}

// The models the program exported these bytes from, as the model tables name them now.
QStringList exportersOf(const QList<Kind> &kinds, const QByteArray &bytes)
{
    const QString hash = hashOf(bytes);
    QStringList models;
    for (const Export &e : readExports(*ProgramFolder::settings())) {
        if (e.hash != hash)
            continue;
        QString model = e.model;
        for (const Kind &k : kinds) {
            if (k.deviceId == e.deviceId)
                model = k.model;
        }
        models << model;
    }
    return models;
}

} // namespace

void add(const Kind &kind)
{
    Table &t = table();
    QMutexLocker locked(&t.lock);
    for (Kind &k : t.kinds) {
        if (k.deviceId == kind.deviceId) {
            k = kind;
            return;
        }
    }
    t.kinds.append(kind);
}

void setFits(const QString &design, Fits fits)
{
    Table &t = table();
    QMutexLocker locked(&t.lock);
    t.fits.insert(design, std::move(fits));
}

const Kind *of(int deviceId)
{
    Table &t = table();
    QMutexLocker locked(&t.lock);
    for (const Kind &k : std::as_const(t.kinds)) {
        if (k.deviceId == deviceId)
            return &k;
    }
    return nullptr;
}

Verdict judge(int deviceId, const QString &fileName, const QByteArray &bytes)
{
    Table &t = table();
    QList<Kind> kinds;
    QHash<QString, Fits> fits;
    {
        QMutexLocker locked(&t.lock);
        kinds = t.kinds;
        fits = t.fits;
    }
    const Kind *own = nullptr;
    for (const Kind &k : std::as_const(kinds)) {
        if (k.deviceId == deviceId)
            own = &k;
    }
    if (!own)
        return {};
    const QString name = QFileInfo(fileName).fileName();
    if (bytes.isEmpty())
        return {Verdict::Foreign, tr("%1 is empty.").arg(name), std::nullopt};
    // A design whose code is not loaded cannot be ruled out by its layout.
    const auto fitsDesign = [&](const QString &design) {
        const Fits f = fits.value(design);
        return !f || f(bytes).has_value();
    };
    const QString suffix = QFileInfo(fileName).suffix();
    const bool ownFits = fitsDesign(own->design);
    const bool ownName = suffix.compare(own->extension, Qt::CaseInsensitive) == 0;
    // Other models whose files carry this extension and this layout.
    QStringList others;
    QStringList editions;
    for (const Kind &k : std::as_const(kinds)) {
        if (k.model == own->model || suffix.compare(k.extension, Qt::CaseInsensitive) != 0
            || others.contains(k.model) || !fitsDesign(k.design))
            continue;
        others << k.model;
        if (k.design == own->design)
            editions << k.model;
    }
    Verdict own0;
    if (const Fits f = fits.value(own->design))
        own0.programs = f(bytes);
    // A refusal names the file's model: the one this program exported it from, else those whose
    // layout it has, never one that merely cannot be ruled out.
    const auto fileModels = [&](const QStringList &candidates) {
        QStringList named;
        for (const QString &e : exportersOf(kinds, bytes)) {
            if (e != own->model && !named.contains(e))
                named << e;
        }
        if (!named.isEmpty())
            return named;
        const auto fitting = [&](bool anyExtension) {
            for (const Kind &k : std::as_const(kinds)) {
                const Fits f = fits.value(k.design);
                if (k.model != own->model && !named.contains(k.model) && (anyExtension || candidates.contains(k.model))
                    && f && f(bytes).has_value())
                    named << k.model;
            }
        };
        fitting(false);
        // A file renamed: the models whose layout it has under their own extension.
        if (named.isEmpty())
            fitting(true);
        return named;
    };
    if (ownFits && ownName && !editions.isEmpty()) {
        // Nothing in the file tells these editions apart: the program's own exports do.
        const QStringList by = exportersOf(kinds, bytes);
        if (by.contains(own->model))
            return own0;
        QStringList named;
        for (const QString &e : std::as_const(editions)) {
            if (by.contains(e))
                named << e;
        }
        if (!named.isEmpty())
            return {Verdict::OtherEdition,
                    tr("%1 is a profile of %2, not of the %3. Their profile files share one layout: load it all the same?")
                        .arg(name, theModels(named), own->model),
                    own0.programs};
        return {Verdict::OtherEdition,
                tr("%1 may be a profile of %2: their profile files and the %3's share one layout. Load it on the %3?")
                    .arg(name, theModels(editions), own->model),
                own0.programs};
    }
    if (ownFits && (ownName || others.isEmpty()))
        return own0;
    if (ownFits && editions.size() == others.size()) {
        const QStringList named = fileModels(editions);
        return {Verdict::OtherEdition,
                tr("%1 is a profile of %2, not of the %3. Their profile files share one layout: load it all the same?")
                    .arg(name, theModels(named.isEmpty() ? editions : named), own->model),
                own0.programs};
    }
    if (const QStringList named = fileModels(others); !named.isEmpty())
        return {Verdict::Foreign, tr("%1 is a profile of %2, not of the %3.").arg(name, theModels(named), own->model), std::nullopt};
    return {Verdict::Foreign, tr("%1 is not a profile file of the %2.").arg(name, own->model), std::nullopt};
}

void noteExport(int deviceId, const QString &path)
{
    const QList<Kind> kinds = kindsNow();
    const Kind *own = nullptr;
    for (const Kind &k : kinds) {
        if (k.deviceId == deviceId)
            own = &k;
    }
    // Kept for every model: a refusal of the file, renamed or given to another model, names it.
    if (!own)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const Export added{hashOf(file.readAll()), deviceId, own->model};
    QSettings &settings = *ProgramFolder::settings();
    QList<Export> exports = readExports(settings);
    // The same bytes of the same model once, as the newest.
    exports.removeIf([&](const Export &e) { return e.hash == added.hash && e.model == added.model; });
    exports.append(added);
    if (exports.size() > KeptExports)
        exports.remove(0, exports.size() - KeptExports);
    writeExports(settings, exports);
}

} // namespace ProfileFileKinds
