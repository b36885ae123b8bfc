#pragma once

#include "platform/input/desktopinput.h"
#include "platform/input/keystateimage.h"

#include <QDebug>
#include <QList>
#include <QPoint>

#include <atomic>
#include <mutex>

// One injection as a scripted desktop recorded it.
struct InjectedInput
{
    enum Kind { Key, Button, Wheel, MoveBy, MoveTo };

    Kind kind = Key;
    // Virtual-key code of a key or button (0x01 left, 0x02 right, 0x04 middle, 0x05/0x06 side);
    // wheel orientation (Qt::Orientation) for a wheel step.
    uint code = 0;
    bool down = false;
    // Wheel steps in x, relative step, or target of an absolute move.
    QPoint point;

    static InjectedInput key(uint vk, bool down) { return {Key, vk, down, {}}; }
    static InjectedInput button(uint vk, bool down) { return {Button, vk, down, {}}; }
    static InjectedInput wheel(int steps, Qt::Orientation o) { return {Wheel, uint(o), false, {steps, 0}}; }
    static InjectedInput moveBy(int dx, int dy) { return {MoveBy, 0, false, {dx, dy}}; }
    static InjectedInput moveTo(QPoint p) { return {MoveTo, 0, false, p}; }

    bool operator==(const InjectedInput &o) const
    {
        return kind == o.kind && code == o.code && down == o.down && point == o.point;
    }
    bool operator!=(const InjectedInput &o) const { return !(*this == o); }
};
QDebug operator<<(QDebug debug, const InjectedInput &input);

// A desktop for tests: key states come from frames the test queues (one frame per sample; the
// last state holds once they are used up), injections are recorded, and injected keys, buttons
// and moves change the state as a real desktop would. By default it reads afresh on every
// sample like a desktop without event following; setWatchesChanges(true) makes it count changes
// and wake waiters like one with it.
class ScriptedInput : public DesktopInput
{
public:
    ScriptedInput() = default;

    // Replaces the current state at once (pending frames are dropped).
    void setKeysDown(const QList<uint> &virtualKeys);
    void setKeyDown(uint virtualKey, bool down);
    // Frames handed out by the following samples, in order.
    void queueFrames(const QList<QList<uint>> &frames);
    int framesPending() const;
    // Number of sample() calls so far.
    int samplesTaken() const { return samples.load(); }

    void setCursor(QPoint position);
    void setAvailable(bool available) { availableFlag.store(available); }
    void setWatchesChanges(bool watches) { watching.store(watches); }
    // Number of waitForChange() calls that waited (only while watching).
    int waitsTaken() const { return waits.load(); }

    QList<InjectedInput> injected() const;
    void clearInjected();

    bool isAvailable() const override { return availableFlag.load(); }
    QString unavailableReason() const override;
    KeyStateSample sample() override;
    QPoint cursorPos() override;
    bool watchesChanges() const override { return watching.load(); }
    quint64 changeCount() const override { return changes.changeCount(); }
    bool waitForChange(quint64 seen, const std::atomic<bool> &keepWaiting, int timeoutMs) override;
    void wakeWaiters() override { changes.wakeWaiters(); }
    bool callOnNextMotion(QObject *context, std::function<void()> callback) override;
    void cancelMotionCalls(QObject *context) override { changes.cancelMotionCalls(context); }
    void sendKey(uint virtualKey, bool down) override;
    void sendMouseButton(MouseButton button, bool down) override;
    void sendWheel(int steps, Qt::Orientation orientation) override;
    void moveCursorBy(int dx, int dy) override;
    void moveCursorTo(QPoint position) override;

private:
    mutable std::mutex mutex;
    KeyStateSample state;
    QList<KeyStateSample> frames;
    QList<InjectedInput> log;
    std::atomic<int> samples{0};
    std::atomic<bool> availableFlag{true};
    std::atomic<bool> watching{false};
    std::atomic<int> waits{0};
    KeyStateImage changes;
};
