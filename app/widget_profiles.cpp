// Profile switching by the foreground program and by hot keys, and the key polling of
// devices that record macros from the computer.
#include "app/widget.h"

#include "app/osd.h"
#include "framework/profilehotkey.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/hid/hidbus.h"
#include "platform/input/desktopinput.h"
#include "platform/shortcut/globalshortcut.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QThread>

#include <bitset>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

void Widget::checkForegroundWindowFileName()
{
    // Looked at again at the next tick, once no change waits on a device.
    if (HidWrites::answering())
        return;
    ForegroundApp *foreground = ForegroundApp::instance();
    const QString name = foreground->fileName();
    // Kept while this program's own window is in front, where the user reads the page's note.
    static const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty())
        unnamedForeground = foreground->windowTitle();
    else if (name != self)
        unnamedForeground.clear();
    if (name == foregroundFileName)
        return;
    foregroundFileName = name;
    qCDebug(lcShell) << "foreground program" << name;
    // Keeps the notices above the program that has just come to the front.
    if (osd)
        osd->keepOnTop();
    const QList<HIDDevice *> ordered = devices.values();
    for (HIDDevice *device : ordered)
        device->switchProfileByApplication(name);
}

void Widget::registerGlobalShortcuts()
{
    QStringList texts;
    for (HIDDevice *device : std::as_const(devices)) {
        const QStringList hotKeys = device->profileHotKeys();
        for (const QString &text : hotKeys) {
            if (!text.isEmpty() && !texts.contains(text))
                texts.append(text);
        }
    }
    clearGlobalShortcuts();
    unregisteredHotKeys.clear();
    for (const QString &text : std::as_const(texts)) {
        // One stored before such keys were refused is never taken from the other programs.
        if (const QString typed = ProfileHotKey::typingRefusal(text); !typed.isEmpty()) {
            unregisteredHotKeys.insert(text, typed);
            continue;
        }
        auto *shortcut = new GlobalShortcut(this);
        if (shortcut->setShortcut(QKeySequence(text, QKeySequence::PortableText))) {
            connect(shortcut, &GlobalShortcut::activated, this, &Widget::shortcutCallBack);
            shortcuts.append(shortcut);
        } else {
            // Kept stored: the profile shows why it does not work, and the next registration
            // tries it again.
            delete shortcut;
            unregisteredHotKeys.insert(text, tryHotKey(text).refusal);
            qCDebug(lcShell) << "hot key not available:" << text << unregisteredHotKeys.value(text);
        }
    }
}

void Widget::clearGlobalShortcuts()
{
    for (GlobalShortcut *shortcut : std::as_const(shortcuts)) {
        shortcut->setShortcut(QKeySequence());
        delete shortcut;
    }
    shortcuts.clear();
}

void Widget::shortcutCallBack()
{
    auto *shortcut = qobject_cast<GlobalShortcut *>(sender());
    if (!shortcut)
        return;
    const QString text = shortcut->shortcut().toString(QKeySequence::PortableText);
    // A hot key pressed while a change waits on a device switches once that change has ended.
    HidWrites::whenUnwound(this, [this, text] {
        const QList<HIDDevice *> ordered = devices.values();
        for (HIDDevice *device : ordered)
            device->switchProfileByHotKey(text);
    });
}

void Widget::startKeyPolling()
{
    keyPolling = true;
    if (isKeyPollerRunning())
        return;
    if (keyPoller)
        keyPoller->wait();
    // Without a desktop to read there is nothing to wait for: no task runs. The next recording
    // tries again.
    const DesktopInput *input = DesktopInput::instance();
    if (!input->isAvailable()) {
        qCWarning(lcShell).noquote() << "Key polling not started:" << input->unavailableReason();
        return;
    }
    keyPoller.reset(QThread::create([this] { pollKeyStates(); }));
    keyPoller->setObjectName(QStringLiteral("key polling"));
    keyPoller->start();
}

void Widget::updateKeyPolling()
{
    bool any = false;
    for (HIDDevice *device : std::as_const(devices))
        any = any || device->isRecording();
    keyPolling = any;
    if (!any)
        DesktopInput::instance()->wakeWaiters();
}

void Widget::stopKeyPolling()
{
    keyPolling = false;
    if (!keyPoller)
        return;
    DesktopInput::instance()->wakeWaiters();
    keyPoller->wait();
    keyPoller.reset();
}

bool Widget::isKeyPollerRunning() const
{
    return keyPoller && keyPoller->isRunning();
}

void Widget::pollKeyStates()
{
    // Reads nothing of this window but the run flag; changes go out through the queued signal.
    DesktopInput *input = DesktopInput::instance();
    std::bitset<256> known;
    while (keyPolling) {
        if (!input->isAvailable()) {
            // A desktop that is gone does not come back to this layer.
            qCWarning(lcShell).noquote() << "Key polling ended:" << input->unavailableReason();
            return;
        }
        const quint64 seen = input->changeCount();
        const KeyStateSample sample = input->sample();
        const std::bitset<256> changed = sample.down ^ known;
        if (changed.none()) {
            // A desktop that reports its changes is waited on; the others are read again
            // after a short pause.
            if (!input->waitForChange(seen, keyPolling, -1) && !input->watchesChanges())
                QThread::msleep(1);
            continue;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (uint key = 0; key < 256; ++key) {
            if (changed.test(key))
                emit keyPressed(key, sample.down.test(key), now, sample.cursor);
        }
        known = sample.down;
    }
}

void Widget::OnKeyPressed(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    qCDebug(lcShell) << "OnKeyPressed:" << msVirtualKeyCode;
    // Recorded in order once a change that waits on a device has ended.
    if (HidWrites::putOffWhileAChangeWaits(this, [=] { OnKeyPressed(msVirtualKeyCode, isKeyDown, time, cursorPos); }))
        return;
    const QList<HIDDevice *> ordered = devices.values();
    for (HIDDevice *device : ordered) {
        if (device->isRecording())
            device->recordKeyState(msVirtualKeyCode, isKeyDown, time, cursorPos);
    }
}
