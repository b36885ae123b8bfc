#pragma once

#include "framework/macro.h"

#include <QThread>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class DesktopInput;

namespace Macro {

// The virtual-key code a key name plays as, 0 for a name that plays nothing ("Win", the side
// buttons, the wheel, "NumpadEnter", unknown names). Case-sensitive.
uint softPlayerVirtualKey(const QString &keyName);

// The keys and buttons one playback holds down (virtual-key codes, in the order they went
// down), and what it typed, for telling its own key changes from the user's. Written on the
// playback thread; the typed log is also read on the receiver's thread.
class SoftPlayTrail
{
public:
    void pressed(uint code, bool down);
    const std::vector<uint> &held() const { return heldCodes; }
    void clearHeld() { heldCodes.clear(); }

    // Takes the oldest change of `code` this playback injected in the same direction within
    // `windowMs` before `time` (ms since the epoch, as the key-state source stamps it).
    bool takeOwnChange(uint code, bool down, qint64 time, qint64 windowMs);

private:
    struct Typed
    {
        uint code;
        bool down;
        qint64 at;
    };
    std::vector<uint> heldCodes;
    std::mutex mutex;
    std::deque<Typed> typed;
};

// What the commands of one playback share.
struct SoftPlayContext
{
    DesktopInput *input = nullptr;
    // Set when the player goes away: delays end at once.
    const std::atomic<bool> *abandoned = nullptr;
    // Cleared by a stop: a repeated key ends before its next press.
    const std::atomic<bool> *keepRunning = nullptr;
    SoftPlayTrail *trail = nullptr;
};

// Presses or releases a key or mouse button by virtual-key code on the context's desktop.
void softPlayerSendCode(const SoftPlayContext &context, uint code, bool down);

class SoftPlayerSend : public CmdSend
{
    Q_OBJECT
public:
    SoftPlayerSend(const SoftPlayContext &context, const QString &text);
    SoftPlayerSend(const SoftPlayContext &context, const QString &keyName, int mode, int modifiers);
    // Presses, releases or pastes; produces no bytes.
    const uchar *output(int *length) override;

private:
    void sendKey(const QString &name, bool down);
    void modifiersDown();
    void modifiersUp();

    SoftPlayContext context;
};

class SoftPlayerSleep : public CmdSleep
{
    Q_OBJECT
public:
    SoftPlayerSleep(const SoftPlayContext &context, int ms);
    // Returns once the delay has passed on a monotonic clock.
    const uchar *output(int *length) override;

private:
    SoftPlayContext context;
};

class SoftPlayerMouseMove : public CmdMouseMove
{
    Q_OBJECT
public:
    SoftPlayerMouseMove(const SoftPlayContext &context, int x, int y, bool relative);
    const uchar *output(int *length) override;

private:
    SoftPlayContext context;
};

class SoftPlayerFactory : public CmdFactory
{
    Q_OBJECT
public:
    explicit SoftPlayerFactory(const SoftPlayContext &context, QObject *parent = nullptr);

    Cmd *newSleep(int ms) override;
    Cmd *newMouseMove(int x, int y, bool relative) override;
    Cmd *newSend(QString keyName, int mode, int modifiers) override;
    Cmd *newSendText(QString text) override;

    // One entry per command made, in order: the text of a text send, else empty.
    QStringList texts;

private:
    SoftPlayContext context;
};

// A macro whose commands act on the computer instead of producing device bytes.
class SoftPlayer : public Cmds
{
    Q_OBJECT
public:
    explicit SoftPlayer(const SoftPlayContext &context, QObject *parent = nullptr);
    ~SoftPlayer() override;

    // Device bytes mean nothing here.
    void parse(const uchar *data, uint length) override;
    // Entry i belongs to command i.
    const QStringList &texts() const;
};

} // namespace Macro

// Plays a macro text file on the computer, on a thread of its own (a long macro must not hold
// one of the global pool's few threads): keys, buttons and cursor moves through the desktop
// input layer, texts through the clipboard.
class MacroSoftPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MacroSoftPlayer(QObject *parent = nullptr);
    // Ends playback at once (a running delay or clipboard wait included) and waits for it.
    ~MacroSoftPlayer() override;

    // Plays the file `repeat` times (negative: until stopped; 0: nothing, then finished()).
    // Ignored while a macro plays and when the file does not exist.
    void play(QString fileName, int repeat);
    // Playback ends before its next command (a repeated key before its next press); a running
    // delay is not cut short. Whatever the macro holds down is released before finished().
    // Does not wait.
    void stop();
    bool isPlaying() const { return playing.load(); }
    // True, once, for a key change that this player typed within `windowMs` before `time`
    // (ms since the epoch): the receiver of the key states tells its own keys from the user's.
    // Any thread.
    bool takeOwnKeyChange(uint msVirtualKeyCode, bool isKeyDown, qint64 time, qint64 windowMs = 250);

    // The receiver of clipboard() calls this with the text's id once the text is on the
    // clipboard. The id of a text no longer waited for (it timed out) is ignored.
    void setClipboardReady(quint64 id);
    // How long a text waits for that; without it the text is skipped. 2000 ms by default.
    void setClipboardTimeout(int ms) { clipboardTimeoutMs.store(ms); }

signals:
    // Emitted on the playback thread before a text is pasted: put str on the clipboard, then
    // call setClipboardReady(id). Hold the player in a QPointer: it may be gone by then.
    void clipboard(QString str, quint64 id);
    // Emitted on the playback thread when playback has ended, played through or stopped.
    void finished();

private:
    void playLoop();
    // Releases what an ended-early playback still holds, in the order it went down.
    void releaseHeld();
    bool waitForClipboard(const QString &text, quint64 id);

    // The text waited for, and the last one acknowledged.
    std::atomic<quint64> pendingText{0};
    std::atomic<quint64> readyText{0};
    quint64 lastText = 0;
    int repeat = 0;
    unsigned int passes = 0;
    std::atomic<bool> playing{false};
    std::atomic<bool> keepRunning{false};
    std::atomic<bool> abandoned{false};
    std::atomic<int> clipboardTimeoutMs{2000};
    // Replaced by the next play, so it is only ever deleted on the GUI thread.
    std::unique_ptr<Macro::SoftPlayer> macro;
    Macro::SoftPlayTrail trail;
    DesktopInput *playInput = nullptr;
    std::unique_ptr<QThread> thread;
};
