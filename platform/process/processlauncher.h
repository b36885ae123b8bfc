#pragma once

#include <QList>
#include <QtGlobal>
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
    // Started in workingFolder. A launcher that does not know folders starts it where it is.
    virtual bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &workingFolder)
    {
        Q_UNUSED(workingFolder);
        return startDetached(program, arguments);
    }
};

class SystemProcessLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
};

// Records what would have been started; starts nothing.
class RecordingProcessLauncher : public ProcessLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        starts.append({program, arguments, QString()});
        return true;
    }
    bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        starts.append({program, arguments, workingFolder});
        return true;
    }
    QList<Start> starts;
};
