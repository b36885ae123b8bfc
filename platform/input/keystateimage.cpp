#include "platform/input/keystateimage.h"

#include <QMetaObject>

#include <chrono>

void setGenericModifiers(std::bitset<VirtualKey::Count> &down)
{
    down.set(VirtualKey::Shift, down[VirtualKey::LShift] || down[VirtualKey::RShift]);
    down.set(VirtualKey::Control, down[VirtualKey::LControl] || down[VirtualKey::RControl]);
    down.set(VirtualKey::Menu, down[VirtualKey::LMenu] || down[VirtualKey::RMenu]);
}

KeyStateSample KeyStateImage::sample() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return state;
}

QPoint KeyStateImage::cursor() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return state.cursor;
}

quint64 KeyStateImage::changeCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

void KeyStateImage::changedLocked()
{
    ++count;
    changed.notify_all();
}

void KeyStateImage::reset(const KeyStateSample &fresh)
{
    std::lock_guard<std::mutex> lock(mutex);
    KeyStateSample next = fresh;
    setGenericModifiers(next.down);
    next.followPresses(state);
    const bool differs = next.down != state.down;
    state = next;
    if (differs)
        changedLocked();
}

void KeyStateImage::setDown(uint virtualKey, bool down)
{
    if (virtualKey >= VirtualKey::Count)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (state.down[virtualKey] == down)
        return;
    const KeyStateSample previous = state;
    state.down.set(virtualKey, down);
    setGenericModifiers(state.down);
    state.followPresses(previous);
    changedLocked();
}

void KeyStateImage::setCursor(QPoint position)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.cursor = position;
}

void KeyStateImage::countChange()
{
    std::lock_guard<std::mutex> lock(mutex);
    changedLocked();
}

bool KeyStateImage::waitForChange(quint64 seen, const std::atomic<bool> &keepWaiting, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto done = [&] { return count != seen || !keepWaiting.load(); };
    if (timeoutMs < 0)
        changed.wait(lock, done);
    else
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    return count != seen;
}

void KeyStateImage::wakeWaiters()
{
    // Taking the lock orders the caller's flag change before the waiters' next look at it.
    std::lock_guard<std::mutex> lock(mutex);
    changed.notify_all();
}

void KeyStateImage::callOnNextMotion(QObject *context, std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(mutex);
    motionCalls.append({context, std::move(callback)});
}

void KeyStateImage::cancelMotionCalls(QObject *context)
{
    std::lock_guard<std::mutex> lock(mutex);
    motionCalls.removeIf([context](const MotionCall &call) { return call.context == context; });
}

bool KeyStateImage::hasMotionCalls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !motionCalls.isEmpty();
}

void KeyStateImage::motionSeen()
{
    // Posted under the lock: a context cancels its calls before it is destroyed, so none is
    // posted to a dead object, and Qt drops what is still queued for one.
    std::lock_guard<std::mutex> lock(mutex);
    for (MotionCall &call : motionCalls)
        QMetaObject::invokeMethod(call.context, std::move(call.callback), Qt::QueuedConnection);
    motionCalls.clear();
}
