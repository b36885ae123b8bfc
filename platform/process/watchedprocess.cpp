#include "platform/process/watchedprocess.h"

#include <QProcess>

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

WatchedStarter *installedStarter = nullptr;

// Started detached, so that the installer outlives our watch (and the program). A process
// descriptor names the process itself, not its id, which the system hands to the next process
// once this one has gone; it reads as ready once the process has ended.
class SystemWatchedProcess : public WatchedProcess
{
public:
    explicit SystemWatchedProcess(qint64 pid) : pid(pid), descriptor(int(::syscall(SYS_pidfd_open, pid_t(pid), 0))) {}
    ~SystemWatchedProcess() override
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    SystemWatchedProcess(const SystemWatchedProcess &) = delete;
    SystemWatchedProcess &operator=(const SystemWatchedProcess &) = delete;

    bool hasEnded() override
    {
        if (descriptor < 0) // a system without process descriptors: by the id alone
            return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        pollfd ready{descriptor, POLLIN, 0};
        return ::poll(&ready, 1, 0) != 0;
    }

private:
    qint64 pid;
    int descriptor;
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
    return watch(pid);
}

std::unique_ptr<WatchedProcess> SystemWatchedStarter::watch(qint64 pid)
{
    return std::make_unique<SystemWatchedProcess>(pid);
}
