#include "framework/keystatenotifier.h"

#include "platform/input/desktopinput.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QThread>
#include <QtConcurrent>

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
    if (future.isRunning()) {
        future.cancel();
        future.waitForFinished();
    }
    if (theNotifier == this)
        theNotifier = nullptr;
}

void KeyStateNotifier::start()
{
    running.store(true);
    if (future.isRunning())
        return;
    DesktopInput *input = DesktopInput::instance();
    if (!input->isAvailable()) {
        qCWarning(lcFramework).noquote() << "Key-state poller not started:" << input->unavailableReason();
        return;
    }
    future = QtConcurrent::run([this, input] { pollLoop(input); });
}

void KeyStateNotifier::pollLoop(DesktopInput *input)
{
    // Keys already down now give no event until they change.
    KeyStateSample last = input->sample();
    if (!running.load())
        return;
    KeyStateSample now;
    uint code = 0;
    while (running.load()) {
        if (code == 0) {
            QThread::msleep(1);
            now = input->sample();
        }
        const bool down = now.down[code];
        if (down != last.down[code]) {
            last.down.set(code, down);
            emit keyStateChanged(code, down, QDateTime::currentMSecsSinceEpoch(), now.cursor);
        }
        code = (code + 1) % VirtualKey::Count;
    }
}
