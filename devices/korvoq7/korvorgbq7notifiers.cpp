// Key presses of the mouse: sound and timer notifiers, the volume notice; and the recording of
// the computer's keys for the macro recorder.
#include "devices/korvoq7/korvorgbq7.h"

#include "devices/korvoq7/korvorgbq7profile.h"
#include "devices/korvoq7/korvorgbq7ui.h"
#include "framework/deviceshell.h"
#include "framework/keynames.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/timerfile.h"
#include "framework/timernotifier.h"
#include "libs/korvoq7/ketrel.h"
#include "platform/sound/audioplayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTextStream>

namespace {

KorvoRGBQ7::Clock &doublePressClock()
{
    static KorvoRGBQ7::Clock c;
    return c;
}

int &doubleClickOverride()
{
    static int ms = -1;
    return ms;
}

qint64 now()
{
    if (doublePressClock())
        return doublePressClock()();
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

int doubleClickTime()
{
    if (doubleClickOverride() >= 0)
        return doubleClickOverride();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

} // namespace

void KorvoRGBQ7::setClock(Clock c)
{
    doublePressClock() = std::move(c);
}

void KorvoRGBQ7::setDoubleClickTime(int ms)
{
    doubleClickOverride() = ms;
}

void KorvoRGBQ7::onKeyEvent(uchar key, bool released)
{
    heldKey = released ? -1 : key;
    withWindow([key](KorvoRGBQ7UI *w) { w->onKeyPress(key); });
    if (released)
        return;
    KorvoRGBQ7Profile *p = currentProfile();

    const qint64 t = now();
    const bool doublePress = lastKeyDown >= 0 && t - lastKeyDown <= doubleClickTime() && key == lastKey;
    lastKeyDown = t;
    // A press that stopped its timer does not start it again: the double press is how a user
    // ends a running countdown.
    const bool stopped = doublePress && stopTimerNotifier(key);

    if (p->isSoundNotifierOn(key) && p->soundNotifierOption(key) == 0)
        playKeySound(key);
    if (!stopped && p->isTimerNotifierOn(key))
        startTimerNotifier(key);

    if (ketrel) {
        uchar type = 255;
        QList<QVariant> values;
        ketrel->getKeyAssignment(uchar(currentIndex), key, type, values);
        if (type == 6 && !values.isEmpty()) {
            const uint v = values.first().toUInt();
            if (v == 1)
                DeviceShell::instance()->notifyVolumeChange(false);
            else if (v == 2)
                DeviceShell::instance()->notifyVolumeChange(true);
        }
    }
    lastKey = key;
}

void KorvoRGBQ7::playKeySound(int key)
{
    keySoundPlayers.play(key, currentProfile()->soundNotifierFile(key));
}

QVariantList KorvoRGBQ7::parseTimerFile(const QString &fileName) const
{
    return TimerNotifier::parseTimerFile(fileName);
}

void KorvoRGBQ7::startTimerNotifier(int key)
{
    KorvoRGBQ7Profile *p = currentProfile();
    if (key < 0 || key >= TimerSlots || !p)
        return;
    TimerNotifier *timer = timers[size_t(key)];
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(timer->osdId());
    timer->setFileName(p->timerNotifierFile(key));
    timer->setMode(p->timerNotifierOption(key));
    timer->start();
}

bool KorvoRGBQ7::stopTimerNotifier(int key)
{
    if (key < 0 || key >= TimerSlots)
        return false;
    TimerNotifier *timer = timers[size_t(key)];
    if (!timer->isActive() || (timer->mode() != 1 && timer->mode() != 2))
        return false;
    timer->stop();
    return true;
}

bool KorvoRGBQ7::isTimerNotifierRunning(int key) const
{
    return key >= 0 && key < TimerSlots && timers[size_t(key)]->isActive();
}

void KorvoRGBQ7::stopAllTimers()
{
    for (TimerNotifier *timer : timers) {
        if (timer)
            timer->stop();
    }
}

// --- recording ---

void KorvoRGBQ7::recordKeyState(uint virtualKey, bool down, qint64 time, QPoint cursorPos)
{
    recordedKeyEvents.append({virtualKey, down, time, cursorPos});
}

bool KorvoRGBQ7::startMacroRecording()
{
    if (isRecording())
        return false;
    recordedKeyEvents.clear();
    startRecording();
    return true;
}

QStringList KorvoRGBQ7::stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast)
{
    stopRecording();
    return macroRecordLines(delay, skipMouseButtons, dropLast);
}

QStringList KorvoRGBQ7::macroRecordLines(int delay, bool skipMouseButtons, bool dropLast)
{
    // Dropping the last event also takes it out of the recording here.
    if (dropLast && !recordedKeyEvents.isEmpty())
        recordedKeyEvents.removeLast();
    return recordedMacroLines(recordedKeyEvents, delay, skipMouseButtons, false);
}
