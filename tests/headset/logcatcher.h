#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Collects the log lines of one category (the headset objects' by default) while it lives.
class LogCatcher
{
public:
    explicit LogCatcher(const char *category = "kelm.headset") : category(category)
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
        if (current && context.category && QByteArray(context.category) == current->category)
            current->lines.append(text);
        else if (current && current->previous)
            current->previous(type, context, text);
    }
    static inline LogCatcher *current = nullptr;
    QtMessageHandler previous = nullptr;
    QByteArray category;
};
