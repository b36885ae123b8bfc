// Profile switching by the foreground program and by hot keys, and the key polling of
// devices that record macros from the computer.
#include "app/widget.h"

#include "app/osd.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/input/desktopinput.h"
#include "platform/shortcut/globalshortcut.h"

#include <QDateTime>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <bitset>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

// The desktop's key state by virtual-key code and the cursor; false without a desktop.
bool readKeyStates(std::bitset<256> *down, QPoint *cursor)
{
    DesktopInput *input = DesktopInput::instance();
    if (!input->isAvailable())
        return false;
    const KeyStateSample sample = input->sample();
    *down = sample.down;
    *cursor = sample.cursor;
    return true;
}

} // namespace

void Widget::checkForegroundWindowFileName()
{
    const QString name = ForegroundApp::instance()->fileName();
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
    for (const QString &text : std::as_const(texts)) {
        auto *shortcut = new GlobalShortcut(this);
        if (shortcut->setShortcut(QKeySequence(text, QKeySequence::PortableText))) {
            connect(shortcut, &GlobalShortcut::activated, this, &Widget::shortcutCallBack);
            shortcuts.append(shortcut);
        } else {
            qCDebug(lcShell) << "hot key not available:" << text;
            delete shortcut;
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
    const QList<HIDDevice *> ordered = devices.values();
    for (HIDDevice *device : ordered)
        device->switchProfileByHotKey(text);
}

void Widget::startKeyPolling()
{
    keyPolling = true;
    if (!keyPoller.isRunning())
        keyPoller = QtConcurrent::run([this] { pollKeyStates(); });
}

void Widget::updateKeyPolling()
{
    bool any = false;
    for (HIDDevice *device : std::as_const(devices))
        any = any || device->isRecording();
    keyPolling = any;
}

void Widget::pollKeyStates()
{
    // Reads nothing of this window but the run flag; changes go out through the queued signal.
    std::bitset<256> known;
    while (keyPolling) {
        std::bitset<256> down;
        QPoint cursor;
        if (!readKeyStates(&down, &cursor)) {
            QThread::msleep(10);
            continue;
        }
        const std::bitset<256> changed = down ^ known;
        if (changed.none()) {
            QThread::yieldCurrentThread();
            continue;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (uint key = 0; key < 256; ++key) {
            if (changed.test(key))
                emit keyPressed(key, down.test(key), now, cursor);
        }
        known = down;
    }
}

void Widget::OnKeyPressed(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    qCDebug(lcShell) << "OnKeyPressed:" << msVirtualKeyCode;
    const QList<HIDDevice *> ordered = devices.values();
    for (HIDDevice *device : ordered) {
        if (device->isRecording())
            device->recordKeyState(msVirtualKeyCode, isKeyDown, time, cursorPos);
    }
}
