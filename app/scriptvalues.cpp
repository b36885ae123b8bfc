#include "app/scriptvalues.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLocale>
#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcScript, "kelm.script")

bool runSandboxedScript(const QString &source, const QString &fileName, int timeLimitMs,
                        const std::function<void(QJSEngine &)> &read)
{
    QJSEngine engine;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done.wait_for(lock, std::chrono::milliseconds(timeLimitMs), [&] { return finished; }))
            engine.setInterrupted(true);
    });
    const QJSValue result = engine.evaluate(source, fileName, 1);
    if (result.isError())
        qCWarning(lcScript) << fileName << result.toString();
    else
        read(engine);
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    if (engine.isInterrupted())
        qCWarning(lcScript) << fileName << "was stopped after" << timeLimitMs << "ms";
    return !result.isError() && !engine.isInterrupted();
}

QVariantMap scriptGlobals(const QString &source, const QString &fileName, const QStringList &names, int timeLimitMs)
{
    QVariantMap values;
    const bool ok = runSandboxedScript(source, fileName, timeLimitMs, [&](QJSEngine &engine) {
        const QJSValue global = engine.globalObject();
        for (const QString &name : names) {
            if (global.hasProperty(name))
                values.insert(name, global.property(name).toVariant());
        }
    });
    return ok ? values : QVariantMap();
}

QVariantMap scriptFileGlobals(const QString &path, const QStringList &names, int timeLimitMs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return scriptGlobals(QString::fromUtf8(file.readAll()), path, names, timeLimitMs);
}

int hintsLanguageCode(int qtLanguage)
{
    static const QList<QPair<QLocale::Language, int>> table = {
        {QLocale::Arabic, 8},    {QLocale::Chinese, 25},  {QLocale::Czech, 28},      {QLocale::Danish, 29},
        {QLocale::Dutch, 30},    {QLocale::English, 31},  {QLocale::Finnish, 36},    {QLocale::French, 37},
        {QLocale::German, 42},   {QLocale::Greek, 43},    {QLocale::Hebrew, 48},     {QLocale::Hungarian, 50},
        {QLocale::Italian, 58},  {QLocale::Japanese, 59}, {QLocale::Korean, 66},     {QLocale::Polish, 90},
        {QLocale::Portuguese, 91}, {QLocale::Romanian, 95}, {QLocale::Russian, 96},  {QLocale::Spanish, 111},
        {QLocale::Swedish, 114}, {QLocale::Thai, 120},    {QLocale::Turkish, 125},   {QLocale::Ukrainian, 129},
    };
    for (const auto &entry : table) {
        if (entry.first == qtLanguage)
            return entry.second;
    }
    return -1;
}
