#include "framework/keystatenotifier.h"

#include "platform/input/desktopinput.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcFramework, "kelm.framework")

KeyStateNotifier *theNotifier = nullptr;
}

KeyStateNotifier *KeyStateNotifier::instance()
{
    if (!theNotifier)
        theNotifier = new KeyStateNotifier;
    return theNotifier;
}

KeyStateNotifier::KeyStateNotifier()
{
    setObjectName(QStringLiteral("KeyStateNotifier"));
}

KeyStateNotifier::~KeyStateNotifier()
{
    running.store(false);
    if (pollThread) {
        pollInput->wakeWaiters();
        pollThread->wait();
    }
    if (theNotifier == this)
        theNotifier = nullptr;
}

void KeyStateNotifier::start()
{
    running.store(true);
    if (isPolling())
        return;
    DesktopInput *input = DesktopInput::instance();
    if (!input->isAvailable()) {
        qCWarning(lcFramework).noquote() << "Key-state poller not started:" << input->unavailableReason();
        return;
    }
    if (pollThread)
        pollThread->wait();
    pollInput = input;
    // It runs for as long as the keyboard that needs it: a thread of the pool would be taken
    // from the short tasks for good.
    pollThread.reset(QThread::create([this, input] { pollLoop(input); }));
    pollThread->setObjectName(QStringLiteral("key-state poller"));
    pollThread->start();
}

bool KeyStateNotifier::isPolling() const
{
    return pollThread && pollThread->isRunning();
}

void KeyStateNotifier::pollLoop(DesktopInput *input)
{
    // Keys already down now give no event until they change.
    quint64 seen = input->changeCount();
    KeyStateSample last = input->sample();
    if (!running.load())
        return;
    KeyStateSample now;
    bool sweepChanged = true;
    uint code = 0;
    while (running.load()) {
        if (code == 0) {
            // A desktop that reports its changes lets a quiet sweep wait for the next one.
            if (!sweepChanged && input->watchesChanges()) {
                input->waitForChange(seen, running, -1);
                if (!running.load())
                    break;
            }
            QThread::msleep(1);
            seen = input->changeCount();
            now = input->sample();
            sweepChanged = false;
        }
        const bool down = now.down[code];
        if (down != last.down[code]) {
            last.down.set(code, down);
            sweepChanged = true;
            emit keyStateChanged(code, down, QDateTime::currentMSecsSinceEpoch(), now.cursor);
        } else if (now.toggled[code] != last.toggled[code]) {
            // Pressed and let go (or let go and pressed) between two samples, as a quick tap on
            // a busy computer is: the key's toggle state tells, and both changes are told.
            sweepChanged = true;
            const qint64 at = QDateTime::currentMSecsSinceEpoch();
            emit keyStateChanged(code, !down, at, now.cursor);
            emit keyStateChanged(code, down, at, now.cursor);
        }
        last.toggled.set(code, now.toggled[code]);
        code = (code + 1) % VirtualKey::Count;
    }
}
