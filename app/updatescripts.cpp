#include "app/updatescripts.h"

#include "app/scriptvalues.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>

#include <functional>


namespace UpdateScripts {

namespace {

// Lists longer than this are not a file list.
constexpr int maxListLength = 10000;

void runScript(const QString &source, const QString &fileName, const std::function<void(QJSEngine &)> &read)
{
    runSandboxedScript(source, fileName, timeLimitMs, read);
}

QString text(const QJSValue &value)
{
    if (value.isUndefined() || value.isNull() || value.isError())
        return QString();
    return value.toString();
}

int length(const QJSValue &value)
{
    if (!value.isObject())
        return 0;
    const QJSValue n = value.property(QStringLiteral("length"));
    if (!n.isNumber())
        return 0;
    return qBound(0, n.toInt(), maxListLength);
}

QStringList textList(const QJSValue &array)
{
    QStringList list;
    const int n = length(array);
    for (int i = 0; i < n; ++i)
        list.append(text(array.property(quint32(i))));
    return list;
}

} // namespace

const WinEntry *IndexScript::entry(const QString &name) const
{
    for (const WinEntry &e : win) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

const IndexScript &localIndex()
{
    static QByteArray readBytes;
    static IndexScript read;
    static bool done = false;
    QFile file(QStringLiteral(":/index.qs"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!done || bytes != readBytes) {
        read = readIndex(QString::fromUtf8(bytes), QStringLiteral(":/index.qs"));
        readBytes = bytes;
        done = true;
    }
    return read;
}

IndexScript readIndex(const QString &source, const QString &fileName)
{
    IndexScript script;
    runScript(source, fileName, [&](QJSEngine &engine) {
        const QJSValue global = engine.globalObject();
        script.version = text(global.property(QStringLiteral("version")));
        script.urlWin = text(global.property(QStringLiteral("urlWin")));
        script.urlFW = text(global.property(QStringLiteral("urlFW")));
        const QJSValue win = global.property(QStringLiteral("win"));
        if (!win.isObject())
            return;
        QJSValueIterator it(win);
        while (it.hasNext() && !engine.isInterrupted()) {
            it.next();
            WinEntry entry;
            entry.name = it.name();
            const QJSValue value = it.value();
            if (entry.name == QLatin1String("abandon") || entry.name == QLatin1String("must")) {
                entry.names = textList(value);
            } else if (value.isObject()) {
                entry.file = text(value.property(QStringLiteral("file")));
                entry.version = text(value.property(QStringLiteral("version")));
            }
            script.win.append(entry);
        }
    });
    return script;
}

FirmwareList readFirmwareList(const QString &source)
{
    FirmwareList list;
    runScript(source, QStringLiteral("fw.qs"), [&](QJSEngine &engine) {
        const QJSValue fws = engine.globalObject().property(QStringLiteral("fws"));
        const int n = length(fws);
        for (int i = 0; i < n && !engine.isInterrupted(); ++i) {
            const QJSValue item = fws.property(quint32(i));
            list.versions.append(item.isObject() ? text(item.property(QStringLiteral("version"))) : QString());
            list.files.append(item.isObject() ? text(item.property(QStringLiteral("file"))) : QString());
        }
    });
    return list;
}

PackList readPackList(const QString &source)
{
    PackList list;
    runScript(source, QStringLiteral("lib.qs"), [&](QJSEngine &engine) {
        const QJSValue libs = engine.globalObject().property(QStringLiteral("libs"));
        const int n = length(libs);
        for (int i = 0; i < n && !engine.isInterrupted(); ++i) {
            const QJSValue item = libs.property(quint32(i));
            list.versions.append(item.isObject() ? item.property(QStringLiteral("version")).toInt() : 0);
            list.files.append(item.isObject() ? text(item.property(QStringLiteral("file"))) : QString());
        }
    });
    return list;
}

} // namespace UpdateScripts
