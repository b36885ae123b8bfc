#include "tests/kit/slotcoverage.h"

#include <QDirIterator>
#include <QFile>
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
