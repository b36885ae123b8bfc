#include "platform/input/scriptedinput.h"

#include "platform/input/keystateimage.h"

namespace {

uint buttonKey(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return VirtualKey::LButton;
    case MouseButton::Right: return VirtualKey::RButton;
    case MouseButton::Middle: return VirtualKey::MButton;
    case MouseButton::X1: return VirtualKey::XButton1;
    case MouseButton::X2: return VirtualKey::XButton2;
    }
    return 0;
}

} // namespace

QDebug operator<<(QDebug debug, const InjectedInput &input)
{
    QDebugStateSaver saver(debug);
    debug.nospace();
    switch (input.kind) {
    case InjectedInput::Key:
        debug << "key(0x" << Qt::hex << input.code << (input.down ? " down)" : " up)");
        break;
    case InjectedInput::Button:
        debug << "button(0x" << Qt::hex << input.code << (input.down ? " down)" : " up)");
        break;
    case InjectedInput::Wheel:
        debug << "wheel(" << input.point.x() << (input.code == Qt::Vertical ? " vertical)" : " horizontal)");
        break;
    case InjectedInput::MoveBy:
        debug << "moveBy(" << input.point.x() << ", " << input.point.y() << ')';
        break;
    case InjectedInput::MoveTo:
        debug << "moveTo(" << input.point.x() << ", " << input.point.y() << ')';
        break;
    }
    return debug;
}

void ScriptedInput::setKeysDown(const QList<uint> &virtualKeys)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.clear();
        const KeyStateSample previous = state;
        state.down.reset();
        for (uint vk : virtualKeys) {
            if (vk < VirtualKey::Count)
                state.down.set(vk);
        }
        state.followPresses(previous);
    }
    changes.countChange();
}

void ScriptedInput::setKeyDown(uint virtualKey, bool down)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.clear();
        const KeyStateSample previous = state;
        if (virtualKey < VirtualKey::Count)
            state.down.set(virtualKey, down);
        state.followPresses(previous);
    }
    changes.countChange();
}

void ScriptedInput::queueFrames(const QList<QList<uint>> &keyFrames)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const QList<uint> &keys : keyFrames) {
            KeyStateSample frame;
            for (uint vk : keys) {
                if (vk < VirtualKey::Count)
                    frame.down.set(vk);
            }
            frames.append(frame);
        }
    }
    changes.countChange();
}

int ScriptedInput::framesPending() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(frames.size());
}

void ScriptedInput::setCursor(QPoint position)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        state.cursor = position;
    }
    changes.motionSeen();
}

QList<InjectedInput> ScriptedInput::injected() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A copy of its own: a shared one would let the next sendKey's append reuse the buffer
    // that the caller's copy is still letting go of on its own thread.
    return QList<InjectedInput>(log.cbegin(), log.cend());
}

void ScriptedInput::clearInjected()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

QString ScriptedInput::unavailableReason() const
{
    return isAvailable() ? QString() : QStringLiteral("scripted desktop switched off");
}

KeyStateSample ScriptedInput::sample()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++samples;
    if (!frames.isEmpty()) {
        const KeyStateSample previous = state;
        state.down = frames.takeFirst().down;
        state.followPresses(previous);
        // A frame left for the next sample is a change still to come.
        if (!frames.isEmpty())
            changes.countChange();
    }
    KeyStateSample result = state;
    setGenericModifiers(result.down);
    return result;
}

bool ScriptedInput::waitForChange(quint64 seen, const std::atomic<bool> &keepWaiting, int timeoutMs)
{
    if (!watching.load())
        return false;
    ++waits;
    return changes.waitForChange(seen, keepWaiting, timeoutMs);
}

bool ScriptedInput::callOnNextMotion(QObject *context, std::function<void()> callback)
{
    if (!watching.load())
        return false;
    changes.callOnNextMotion(context, std::move(callback));
    return true;
}

QPoint ScriptedInput::cursorPos()
{
    std::lock_guard<std::mutex> lock(mutex);
    return state.cursor;
}

void ScriptedInput::sendKey(uint virtualKey, bool down)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const KeyStateSample previous = state;
        if (virtualKey < VirtualKey::Count)
            state.down.set(virtualKey, down);
        state.followPresses(previous);
        log.append(InjectedInput::key(virtualKey, down));
    }
    changes.countChange();
}

void ScriptedInput::sendMouseButton(MouseButton button, bool down)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const uint vk = buttonKey(button);
        const KeyStateSample previous = state;
        state.down.set(vk, down);
        state.followPresses(previous);
        log.append(InjectedInput::button(vk, down));
    }
    changes.countChange();
}

void ScriptedInput::sendWheel(int steps, Qt::Orientation orientation)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.append(InjectedInput::wheel(steps, orientation));
}

void ScriptedInput::moveCursorBy(int dx, int dy)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        state.cursor += QPoint(dx, dy);
        log.append(InjectedInput::moveBy(dx, dy));
    }
    changes.motionSeen();
}

void ScriptedInput::moveCursorTo(QPoint position)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        state.cursor = position;
        log.append(InjectedInput::moveTo(position));
    }
    changes.motionSeen();
}
