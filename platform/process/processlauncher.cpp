#include "platform/process/processlauncher.h"

#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcProcess, "kelm.process")

namespace {
ProcessLauncher *installedLauncher = nullptr;
}

ProcessLauncher *ProcessLauncher::instance()
{
    if (installedLauncher)
        return installedLauncher;
    static SystemProcessLauncher system;
    return &system;
}

void ProcessLauncher::setInstance(ProcessLauncher *launcher)
{
    installedLauncher = launcher;
}

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    const bool started = QProcess::startDetached(program, arguments);
    if (!started)
        qCWarning(lcProcess) << "cannot start" << program;
    return started;
}

bool SystemProcessLauncher::startDetachedIn(const QString &program, const QStringList &arguments,
                                            const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    const bool started = QProcess::startDetached(program, arguments, workingFolder);
    if (!started)
        qCWarning(lcProcess) << "cannot start" << program << "in" << workingFolder;
    return started;
}
