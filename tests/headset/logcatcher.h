#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Collects the headset objects' log lines (category "kelm.headset") while it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        current = this;
        previous = qInstallMessageHandler(&LogCatcher::handle);
    }
    ~LogCatcher()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList lines;
    bool contains(const QString &line) const { return lines.contains(line); }
    int count(const QString &line) const { return int(lines.count(line)); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (current && context.category && QByteArray(context.category) == "kelm.headset")
            current->lines.append(text);
        else if (current && current->previous)
            current->previous(type, context, text);
    }
    static inline LogCatcher *current = nullptr;
    QtMessageHandler previous = nullptr;
};
