#pragma once

#include "platform/input/desktopinput.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The desktop's key and button state as the events of a backend left it, with a change count
// that pollers wait on, and the callers waiting for the next pointer motion. Every call may come
// from any thread.
class KeyStateImage
{
public:
    KeyStateSample sample() const;
    QPoint cursor() const;
    quint64 changeCount() const;

    // Replaces the whole state (the first reading); counts as a change when it differs.
    void reset(const KeyStateSample &state);
    // One key or button went down or up (generic Shift, Ctrl and Alt follow their sides).
    void setDown(uint virtualKey, bool down);
    void setCursor(QPoint position);
    // Counts a change the caller keeps the state of itself.
    void countChange();

    bool waitForChange(quint64 seen, const std::atomic<bool> &keepWaiting, int timeoutMs);
    void wakeWaiters();

    void callOnNextMotion(QObject *context, std::function<void()> callback);
    void cancelMotionCalls(QObject *context);
    bool hasMotionCalls() const;
    // Queues every waiting callback to its context's thread and forgets them.
    void motionSeen();

private:
    void changedLocked();

    struct MotionCall
    {
        QObject *context;
        std::function<void()> callback;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    KeyStateSample state;
    quint64 count = 0;
    QList<MotionCall> motionCalls;
};

// The generic Shift, Ctrl and Alt codes (0x10-0x12) are down while either side is.
void setGenericModifiers(std::bitset<VirtualKey::Count> &down);
