#include "libs/plk8306fw/plk8306fw.h"

#include "libs/plk8306fw/windowwatcher.h"

#include <QByteArray>
#include <QSharedMemory>
#include <QString>

#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// The installed marker, shared by every process of the desktop.
struct SharedHook
{
    quint64 callerWindow;
    qint64 ownerPid;
};

// One marker per user and display: a hook belongs to a desktop.
QString segmentKey()
{
    return QStringLiteral("kelm-plk8306fw-%1-%2").arg(::getuid()).arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
}

bool isAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

struct ProcessState
{
    std::mutex mutex;
    std::unique_ptr<QSharedMemory> segment;
    std::unique_ptr<Plk8306fw::WindowWatcher> watcher; // set only in the installing process
};

ProcessState &state()
{
    static ProcessState s;
    return s;
}

QSharedMemory *attach(ProcessState &s)
{
    if (s.segment && s.segment->key() == segmentKey() && s.segment->isAttached())
        return s.segment.get();
    s.segment = std::make_unique<QSharedMemory>(segmentKey());
    if (s.segment->create(int(sizeof(SharedHook)))) {
        s.segment->lock();
        *static_cast<SharedHook *>(s.segment->data()) = {0, 0};
        s.segment->unlock();
        return s.segment.get();
    }
    if (s.segment->error() == QSharedMemory::AlreadyExists && s.segment->attach())
        return s.segment.get();
    s.segment.reset();
    return nullptr;
}

} // namespace

extern "C" int InstallHook(quintptr caller)
{
    ProcessState &s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    QSharedMemory *segment = attach(s);
    if (!segment)
        return 0;
    segment->lock();
    auto *shared = static_cast<SharedHook *>(segment->data());
    // A marker left by a program that ended without removing its hook would block every
    // later update until the machine restarts.
    const bool held = shared->callerWindow != 0 && isAlive(shared->ownerPid);
    int result = 0;
    if (!held && caller != 0) {
        s.watcher = Plk8306fw::WindowWatcher::start(caller);
        if (s.watcher) {
            shared->callerWindow = caller;
            shared->ownerPid = ::getpid();
            result = 1;
        }
    }
    segment->unlock();
    return result;
}

extern "C" int UnInstallHook(quintptr caller)
{
    ProcessState &s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (caller == 0 || !s.watcher || !s.segment)
        return 0;
    s.segment->lock();
    auto *shared = static_cast<SharedHook *>(s.segment->data());
    int result = 0;
    if (shared->callerWindow == caller && shared->ownerPid == ::getpid()) {
        s.watcher.reset();
        shared->callerWindow = 0;
        shared->ownerPid = 0;
        result = 1;
    }
    s.segment->unlock();
    return result;
}
