#include "platform/process/watchedprocess.h"

#include <QProcess>

#include <cerrno>
#include <signal.h>

namespace {

WatchedStarter *installedStarter = nullptr;

// Started detached, so that the installer outlives our watch (and the program).
class SystemWatchedProcess : public WatchedProcess
{
public:
    explicit SystemWatchedProcess(qint64 pid) : pid(pid) {}
    bool hasEnded() override { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

private:
    qint64 pid;
};

} // namespace

WatchedStarter *WatchedStarter::instance()
{
    if (installedStarter)
        return installedStarter;
    static SystemWatchedStarter system;
    return &system;
}

void WatchedStarter::setInstance(WatchedStarter *starter)
{
    installedStarter = starter;
}

std::unique_ptr<WatchedProcess> SystemWatchedStarter::start(const QString &file, const QString &workingFolder)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(file, {}, workingFolder, &pid) || pid <= 0)
        return nullptr;
    return std::make_unique<SystemWatchedProcess>(pid);
}
