#include "framework/macrosoftplayer.h"

#include "framework/keynames.h"
#include "platform/input/desktopinput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcSoftPlayer, "kelm.framework")

const QHash<QString, uint> &virtualKeysByName()
{
    static const QHash<QString, uint> table = [] {
        QHash<QString, uint> names;
        for (uint code = 0; code < 256; ++code) {
            const QString name = macroKeyName(code);
            if (!name.isEmpty() && name != KEY_XBUTTON1 && name != KEY_XBUTTON2)
                names.insert(name, code);
        }
        names.insert(KEY_SHIFT, 0x10);
        names.insert(KEY_CTRL, 0x11);
        names.insert(KEY_ALT, 0x12);
        names.insert(KEY_EUROPE2, 0xE2);
        return names;
    }();
    return table;
}

// Modifier flags and their keys, in the order they go down and up.
struct ModifierKey
{
    int flag;
    const QString &name;
};
const ModifierKey modifierKeys[] = {
    {Macro::Alt, KEY_ALT},
    {Macro::Shift, KEY_SHIFT},
    {Macro::Ctrl, KEY_CTRL},
    {Macro::Win, KEY_WIN},
};

// What the typed log keeps: older changes have long come back or never will.
constexpr qint64 TypedKeptMs = 5000;
constexpr size_t TypedKeptMost = 4096;

// A generic modifier goes out as one of its sides; either may come back.
bool sameKey(uint sent, uint seen)
{
    switch (sent) {
    case 0x10: return seen == 0x10 || seen == 0xA0 || seen == 0xA1;
    case 0x11: return seen == 0x11 || seen == 0xA2 || seen == 0xA3;
    case 0x12: return seen == 0x12 || seen == 0xA4 || seen == 0xA5;
    default: return sent == seen;
    }
}

} // namespace

namespace Macro {

uint softPlayerVirtualKey(const QString &keyName)
{
    return virtualKeysByName().value(keyName, 0);
}

void SoftPlayTrail::pressed(uint code, bool down)
{
    const auto at = std::find(heldCodes.begin(), heldCodes.end(), code);
    if (down && at == heldCodes.end())
        heldCodes.push_back(code);
    else if (!down && at != heldCodes.end())
        heldCodes.erase(at);
    if (code <= 6)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(mutex);
    while (!typed.empty() && (typed.size() >= TypedKeptMost || typed.front().at < now - TypedKeptMs))
        typed.pop_front();
    typed.push_back({code, down, now});
}

bool SoftPlayTrail::takeOwnChange(uint code, bool down, qint64 time, qint64 windowMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto mine = [&](const Typed &t) { return sameKey(t.code, code) && t.at <= time && t.at >= time - windowMs; };
    const auto match = std::find_if(typed.begin(), typed.end(), [&](const Typed &t) { return mine(t) && t.down == down; });
    if (match == typed.end())
        return false;
    // Changes of the key typed before it were missed by the poller (down and up between two
    // looks): they never come back.
    const auto end = std::remove_if(typed.begin(), match + 1, mine);
    typed.erase(end, match + 1);
    return true;
}

void softPlayerSendCode(const SoftPlayContext &context, uint code, bool down)
{
    if (code == 0 || !context.input)
        return;
    if (context.trail)
        context.trail->pressed(code, down);
    if (code > 6) {
        context.input->sendKey(code, down);
        return;
    }
    switch (code) {
    case 1: context.input->sendMouseButton(MouseButton::Left, down); break;
    case 2: context.input->sendMouseButton(MouseButton::Right, down); break;
    case 4: context.input->sendMouseButton(MouseButton::Middle, down); break;
    default: break;
    }
}

SoftPlayerSend::SoftPlayerSend(const SoftPlayContext &context, const QString &text)
    : CmdSend(text), context(context)
{
}

SoftPlayerSend::SoftPlayerSend(const SoftPlayContext &context, const QString &keyName, int mode, int modifiers)
    : CmdSend(keyName, mode, modifiers), context(context)
{
}

void SoftPlayerSend::sendKey(const QString &name, bool down)
{
    softPlayerSendCode(context, softPlayerVirtualKey(name), down);
}

void SoftPlayerSend::modifiersDown()
{
    for (const ModifierKey &m : modifierKeys) {
        if (modifiers & m.flag)
            sendKey(m.name, true);
    }
}

void SoftPlayerSend::modifiersUp()
{
    for (const ModifierKey &m : modifierKeys) {
        if (modifiers & m.flag)
            sendKey(m.name, false);
    }
}

const uchar *SoftPlayerSend::output(int *length)
{
    if (length)
        *length = 0;
    if (isText()) {
        // An empty text was never put on the clipboard; pasting would type whatever is there.
        if (text.isEmpty())
            return nullptr;
        sendKey(KEY_CTRL, true);
        sendKey(KEY_V, true);
        sendKey(KEY_V, false);
        sendKey(KEY_CTRL, false);
        return nullptr;
    }
    if (mode == KeyDown) {
        modifiersDown();
        sendKey(keyName, true);
    } else if (mode == KeyUp) {
        sendKey(keyName, false);
        modifiersUp();
    } else if (mode > 0) {
        for (int i = 0; i < mode; ++i) {
            if ((context.abandoned && context.abandoned->load())
                || (context.keepRunning && !context.keepRunning->load()))
                break;
            modifiersDown();
            sendKey(keyName, true);
            sendKey(keyName, false);
            modifiersUp();
        }
    }
    return nullptr;
}

SoftPlayerSleep::SoftPlayerSleep(const SoftPlayContext &context, int ms) : CmdSleep(ms), context(context) {}

const uchar *SoftPlayerSleep::output(int *length)
{
    if (length)
        *length = 0;
    if (ms <= 0)
        return nullptr;
    const qint64 delayNs = qint64(ms) * 1000000;
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const qint64 left = delayNs - elapsed.nsecsElapsed();
        if (left <= 0 || (context.abandoned && context.abandoned->load()))
            break;
        // Sleep while far from the end, so a long delay does not hold a core; spin the last bit.
        if (left > 2000000)
            QThread::msleep(1);
        else
            QThread::yieldCurrentThread();
    }
    return nullptr;
}

SoftPlayerMouseMove::SoftPlayerMouseMove(const SoftPlayContext &context, int x, int y, bool relative)
    : CmdMouseMove(x, y, relative), context(context)
{
}

const uchar *SoftPlayerMouseMove::output(int *length)
{
    if (length)
        *length = 0;
    if (!context.input)
        return nullptr;
    if (relative)
        context.input->moveCursorBy(x, y);
    else
        context.input->moveCursorTo(QPoint(x, y));
    return nullptr;
}

SoftPlayerFactory::SoftPlayerFactory(const SoftPlayContext &context, QObject *parent)
    : CmdFactory(parent), context(context)
{
}

Cmd *SoftPlayerFactory::newSleep(int ms)
{
    texts.append(QString());
    return new SoftPlayerSleep(context, ms);
}

Cmd *SoftPlayerFactory::newMouseMove(int x, int y, bool relative)
{
    texts.append(QString());
    return new SoftPlayerMouseMove(context, x, y, relative);
}

Cmd *SoftPlayerFactory::newSend(QString keyName, int mode, int modifiers)
{
    texts.append(QString());
    return new SoftPlayerSend(context, keyName, mode, modifiers);
}

Cmd *SoftPlayerFactory::newSendText(QString text)
{
    texts.append(text);
    return new SoftPlayerSend(context, text);
}

SoftPlayer::SoftPlayer(const SoftPlayContext &context, QObject *parent) : Cmds(parent)
{
    factory = new SoftPlayerFactory(context);
}

SoftPlayer::~SoftPlayer()
{
    delete factory;
    factory = nullptr;
}

void SoftPlayer::parse(const uchar *, uint) {}

const QStringList &SoftPlayer::texts() const
{
    return static_cast<const SoftPlayerFactory *>(factory)->texts;
}

} // namespace Macro

MacroSoftPlayer::MacroSoftPlayer(QObject *parent) : QObject(parent) {}

MacroSoftPlayer::~MacroSoftPlayer()
{
    keepRunning.store(false);
    // The clipboard acknowledgement would come through this thread's event loop, which is
    // blocked here: end the wait (and any delay) instead of waiting for it.
    abandoned.store(true);
    if (thread)
        thread->wait();
}

void MacroSoftPlayer::play(QString fileName, int repeatCount)
{
    if (playing.load())
        return;
    if (!QFileInfo(fileName).isFile())
        return;
    repeat = repeatCount;
    DesktopInput *input = DesktopInput::instance();
    if (!input->isAvailable())
        qCWarning(lcSoftPlayer).noquote() << "macro plays without effect:" << input->unavailableReason();
    // The last playback has ended (playing is false); its thread is only leaving.
    if (thread)
        thread->wait();
    trail.clearHeld();
    playInput = input;
    const Macro::SoftPlayContext context{input, &abandoned, &keepRunning, &trail};
    macro = std::make_unique<Macro::SoftPlayer>(context);
    macro->load(fileName);
    // Set here rather than in the task, so a stop() right after play() is not lost.
    playing.store(true);
    keepRunning.store(true);
    thread.reset(QThread::create([this] { playLoop(); }));
    thread->setObjectName(QStringLiteral("macro player"));
    thread->start();
}

void MacroSoftPlayer::setClipboardReady(quint64 id)
{
    if (id != 0 && pendingText.load() == id)
        readyText.store(id);
}

void MacroSoftPlayer::stop()
{
    keepRunning.store(false);
}

bool MacroSoftPlayer::takeOwnKeyChange(uint msVirtualKeyCode, bool isKeyDown, qint64 time, qint64 windowMs)
{
    return trail.takeOwnChange(msVirtualKeyCode, isKeyDown, time, windowMs);
}

void MacroSoftPlayer::releaseHeld()
{
    const std::vector<uint> held = trail.held();
    const Macro::SoftPlayContext context{playInput, nullptr, nullptr, &trail};
    for (uint code : held)
        Macro::softPlayerSendCode(context, code, false);
    trail.clearHeld();
}

bool MacroSoftPlayer::waitForClipboard(const QString &text, quint64 id)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (readyText.load() != id) {
        if (!keepRunning.load() || abandoned.load())
            return false;
        if (elapsed.elapsed() >= clipboardTimeoutMs.load()) {
            qCWarning(lcSoftPlayer) << "clipboard text not taken in time; not typing" << text.left(20);
            pendingText.store(0);
            return false;
        }
        QThread::msleep(1);
    }
    return true;
}

void MacroSoftPlayer::playLoop()
{
    const QList<Macro::Cmd *> commands = macro->commands;
    const QStringList texts = macro->texts();
    passes = repeat >= 0 ? unsigned(repeat) : std::numeric_limits<unsigned int>::max();
    if (commands.isEmpty())
        passes = 0;
    for (unsigned int pass = 0; pass < passes;) {
        for (qsizetype i = 0; i < commands.size(); ++i) {
            if (!keepRunning.load())
                goto ended;
            const QString text = texts.value(i);
            if (!text.isEmpty()) {
                const quint64 id = ++lastText;
                pendingText.store(id);
                emit clipboard(text, id);
                if (!waitForClipboard(text, id))
                    continue;
            }
            int length = 0;
            commands.at(i)->output(&length);
        }
        if (!keepRunning.load())
            break;
        if (repeat >= 0)
            ++pass;
    }
ended:
    // Stopped or abandoned: a key whose up line did not run would stay down on the desktop.
    if (!keepRunning.load() || abandoned.load())
        releaseHeld();
    playing.store(false);
    keepRunning.store(false);
    emit finished();
}
