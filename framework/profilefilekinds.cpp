#include "framework/profilefilekinds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>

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
    if (ownFits && (ownName || others.isEmpty()))
        return own0;
    const QString name = QFileInfo(fileName).fileName();
    if (ownFits && editions.size() == others.size())
        return {Verdict::OtherEdition,
                tr("%1 is a profile of %2, not of the %3. Their profile files share one layout: load it all the same?")
                    .arg(name, theModels(others), own->model),
                own0.programs};
    if (!others.isEmpty())
        return {Verdict::Foreign, tr("%1 is a profile of %2, not of the %3.").arg(name, theModels(others), own->model)};
    return {Verdict::Foreign, tr("%1 is not a profile file of the %2.").arg(name, own->model)};
}

} // namespace ProfileFileKinds
