#pragma once

#include <QString>

#include <memory>


// A started program the caller looks at now and then until it ends.
class WatchedProcess
{
public:
    virtual ~WatchedProcess() = default;
    // Looks without waiting.
    virtual bool hasEnded() = 0;
};

// Starts programs to be watched (driver installers).
class WatchedStarter
{
public:
    // The system's unless a test installed another.
    static WatchedStarter *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(WatchedStarter *starter);

    virtual ~WatchedStarter() = default;
    // Opens file (a path) in workingFolder; null when it could not be started. A file the
    // system cannot run (a script of another system) does not start.
    virtual std::unique_ptr<WatchedProcess> start(const QString &file, const QString &workingFolder) = 0;
};

class SystemWatchedStarter : public WatchedStarter
{
public:
    std::unique_ptr<WatchedProcess> start(const QString &file, const QString &workingFolder) override;
    // Watches the process that has this id now; it has ended once that process has, even when
    // another process takes its id afterwards.
    static std::unique_ptr<WatchedProcess> watch(qint64 pid);
};
