#include "tests/kit/slotcoverage.h"

#include "framework/hiddeviceui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace SlotCoverage {

QMap<QString, QString> packSources(std::initializer_list<const char *> roots)
{
    QMap<QString, QString> sources;
    for (const char *root : roots) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                sources.insert(f.fileName(), QString::fromUtf8(f.readAll()));
        }
    }
    return sources;
}

QMap<QString, QString> pageSources(const QString &page)
{
    static const QRegularExpression importLine(QStringLiteral("^\\s*\\.?import\\s+\"([^\"]+)\""),
                                               QRegularExpression::MultilineOption);
    static const QRegularExpression madeType(QStringLiteral("\\b([A-Z]\\w*)\\s*\\{"));
    static const QRegularExpression namedFile(QStringLiteral("\"((?:qrc:)?[^\"\\s]+\\.(?:qml|js))\""));
    QMap<QString, QString> sources;
    QStringList pending{QDir::cleanPath(page)};
    while (!pending.isEmpty()) {
        const QString path = pending.takeFirst();
        if (sources.contains(path))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        sources.insert(path, text);
        const QString code = withoutComments(text);
        const QDir folder = QFileInfo(path).dir();
        auto resolved = [&folder](QString name) {
            if (name.startsWith(QLatin1String("qrc:")))
                name.remove(0, 3);
            return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : folder.filePath(name));
        };
        QStringList typeFolders{folder.path()};
        for (auto it = importLine.globalMatch(code); it.hasNext();) {
            const QString target = resolved(it.next().captured(1));
            if (target.endsWith(QLatin1String(".js")))
                pending << target;
            else
                typeFolders << target;
        }
        for (auto it = madeType.globalMatch(code); it.hasNext();) {
            const QString type = it.next().captured(1);
            for (const QString &typeFolder : std::as_const(typeFolders)) {
                const QString file = typeFolder + QLatin1Char('/') + type + QStringLiteral(".qml");
                if (QFileInfo::exists(file)) {
                    pending << file;
                    break;
                }
            }
        }
        for (auto it = namedFile.globalMatch(code); it.hasNext();) {
            const QString file = resolved(it.next().captured(1));
            if (QFileInfo::exists(file))
                pending << file;
        }
    }
    return sources;
}

QStringList pageSlots(const QMetaObject &window)
{
    QStringList names;
    for (int i = HIDDeviceUI::staticMetaObject.methodCount(); i < window.methodCount(); ++i) {
        const QMetaMethod m = window.method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList hostCalls(const QMap<QString, QString> &sources)
{
    static const QRegularExpression call(QStringLiteral("\\b(?:host|DraskWidget)\\s*\\.\\s*(\\w+)\\s*\\("));
    QStringList names;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        for (auto m = call.globalMatch(withoutComments(it.value())); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QStringList unreachedSlots(const QMetaObject &window, const QMap<QString, QString> &sources)
{
    return uncalled(sources, pageSlots(window));
}

QStringList callsWithoutSlot(const QMetaObject &window, const QMap<QString, QString> &sources,
                             const QStringList &switchedOff)
{
    static const QRegularExpression askedFirst(QStringLiteral("\\btypeof\\s+(?:\\w+\\s*\\.\\s*)*host\\s*\\.\\s*(\\w+)"));
    QStringList missing;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString code = withoutComments(it.value());
        QStringList asked = switchedOff;
        for (auto m = askedFirst.globalMatch(code); m.hasNext();)
            asked << m.next().captured(1);
        for (const QString &name : notPublic(window, hostCalls({{it.key(), code}}))) {
            if (!asked.contains(name) && !missing.contains(name))
                missing << name;
        }
    }
    return missing;
}

QString withoutComments(QString text)
{
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    return text.remove(blockComment).remove(lineComment);
}

QMetaMethod::Access accessOf(const QMetaObject &meta, const char *name)
{
    // From the most derived class down: an override's access is the one a page meets.
    for (int i = meta.methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta.method(i);
        if (m.name() == name && (m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method))
            return m.access();
    }
    return QMetaMethod::Protected;
}

QStringList notPublic(const QMetaObject &meta, const QStringList &table)
{
    QStringList missing;
    for (const QString &name : table) {
        if (accessOf(meta, name.toLatin1().constData()) != QMetaMethod::Public)
            missing << name;
    }
    return missing;
}

QStringList uncalled(const QMap<QString, QString> &sources, const QStringList &table)
{
    QString all;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        all += withoutComments(it.value()) + QLatin1Char('\n');
    QStringList missing;
    for (const QString &name : table) {
        const QRegularExpression call(QStringLiteral("\\b(?:host|DraskWidget)\\s*\\.\\s*%1\\s*\\(").arg(name));
        if (!call.match(all).hasMatch())
            missing << name;
    }
    return missing;
}

} // namespace SlotCoverage
