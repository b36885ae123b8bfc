#pragma once

#include <QLoggingCategory>
#include <QPoint>
#include <QString>

#include <atomic>
#include <bitset>
#include <functional>

class QObject;

Q_DECLARE_LOGGING_CATEGORY(lcInput)

// Windows virtual-key codes are the program's key language; every backend maps its own key
// identities onto them.
namespace VirtualKey {
constexpr uint LButton = 0x01;
constexpr uint RButton = 0x02;
constexpr uint MButton = 0x04;
constexpr uint XButton1 = 0x05;
constexpr uint XButton2 = 0x06;
constexpr uint Shift = 0x10;
constexpr uint Control = 0x11;
constexpr uint Menu = 0x12; // Alt
constexpr uint LShift = 0xA0;
constexpr uint RShift = 0xA1;
constexpr uint LControl = 0xA2;
constexpr uint RControl = 0xA3;
constexpr uint LMenu = 0xA4;
constexpr uint RMenu = 0xA5;
constexpr uint Count = 256;
} // namespace VirtualKey

enum class MouseButton { Left, Right, Middle, X1, X2 };

// The mouse button a virtual-key code names (0x01, 0x02, 0x04, 0x05, 0x06), or false.
bool mouseButtonOfVirtualKey(uint virtualKey, MouseButton *button);

// One reading of the desktop's input state.
struct KeyStateSample
{
    // Down state by virtual-key code; the generic Shift, Ctrl and Alt codes (0x10-0x12) are down
    // while either of their left or right keys is.
    std::bitset<VirtualKey::Count> down;
    // Flips with every press, as the system's toggle state of a key does.
    std::bitset<VirtualKey::Count> toggled;
    // Cursor position in screen coordinates.
    QPoint cursor;

    // The key state is not zero: the key is down or its toggle state is set.
    bool downOrToggled(uint virtualKey) const
    {
        return virtualKey < VirtualKey::Count && (down[virtualKey] || toggled[virtualKey]);
    }
    // Takes over `previous`'s toggle state, flipped for each key this sample shows newly down.
    void followPresses(const KeyStateSample &previous) { toggled = previous.toggled ^ (down & ~previous.down); }
};

// The desktop's keyboard and pointer: key state by virtual-key code, the cursor position, and
// injection of keys, buttons, wheel steps and cursor moves as if the user made them.
//
// Every operation may be called from any thread; backends serialise what they must. Without a
// desktop to talk to (no X display, a Wayland session) isAvailable() is false, samples read as
// nothing held and injections do nothing.
class DesktopInput
{
public:
    // The layer the program uses: the X11 one unless a test installed another.
    static DesktopInput *instance();
    // Installs a backend (the scripted one in tests); null goes back to the system's.
    // The caller keeps ownership and uninstalls it before deleting it.
    static void setInstance(DesktopInput *input);

    virtual ~DesktopInput() = default;

    virtual bool isAvailable() const = 0;
    // Why the layer is unavailable, for the log; empty while it is available.
    virtual QString unavailableReason() const = 0;

    virtual KeyStateSample sample() = 0;
    virtual QPoint cursorPos() = 0;

    // Backends that keep the state current from the desktop's events can tell when it changed,
    // so a poller waits instead of reading again. The others read afresh on every sample and
    // return from the waits at once.
    virtual bool watchesChanges() const { return false; }
    // Grows with every change of a key's or button's state.
    virtual quint64 changeCount() const { return 0; }
    // Waits until changeCount() differs from `seen`, `keepWaiting` is cleared (followed by
    // wakeWaiters()) or timeoutMs passes (-1: no limit); true when the state changed.
    virtual bool waitForChange(quint64 seen, const std::atomic<bool> &keepWaiting, int timeoutMs)
    {
        Q_UNUSED(seen)
        Q_UNUSED(keepWaiting)
        Q_UNUSED(timeoutMs)
        return false;
    }
    // Makes every waiter look at its flag again.
    virtual void wakeWaiters() {}
    // Queues `callback` once to `context`'s thread at the next pointer motion; false when the
    // backend cannot see motion (the caller reads the cursor on its own then). The context
    // cancels what it asked for before it is destroyed.
    virtual bool callOnNextMotion(QObject *context, std::function<void()> callback)
    {
        Q_UNUSED(context)
        Q_UNUSED(callback)
        return false;
    }
    virtual void cancelMotionCalls(QObject *context) { Q_UNUSED(context) }

    // A keyboard key by virtual-key code; codes without a key on this desktop send nothing.
    virtual void sendKey(uint virtualKey, bool down) = 0;
    virtual void sendMouseButton(MouseButton button, bool down) = 0;
    // Wheel steps: positive up (vertical) or right (horizontal).
    virtual void sendWheel(int steps, Qt::Orientation orientation) = 0;
    virtual void moveCursorBy(int dx, int dy) = 0;
    virtual void moveCursorTo(QPoint position) = 0;

protected:
    DesktopInput() = default;
    DesktopInput(const DesktopInput &) = delete;
    DesktopInput &operator=(const DesktopInput &) = delete;
};
