#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Starting other programs, detached from this one.
class ProcessLauncher
{
public:
    // The system's unless a test installed another.
    static ProcessLauncher *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(ProcessLauncher *launcher);

    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

class SystemProcessLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

// Records what would have been started; starts nothing.
class RecordingProcessLauncher : public ProcessLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        starts.append({program, arguments});
        return true;
    }
    QList<Start> starts;
};
