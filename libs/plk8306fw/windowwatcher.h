#pragma once

#include <QtGlobal>

#include <memory>

// Watches the X11 desktop's top-level windows on a thread of its own and relabels those of the
// updater as the relabel rule says. The thread sleeps in poll() on the display connection and
// a wake-up pipe, so stopping it is immediate.
namespace Plk8306fw {

class WindowWatcher
{
public:
    // Null when there is no X11 display to watch.
    static std::unique_ptr<WindowWatcher> start(quintptr caller);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher &) = delete;
    WindowWatcher &operator=(const WindowWatcher &) = delete;

private:
    struct Private;
    explicit WindowWatcher(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace Plk8306fw
