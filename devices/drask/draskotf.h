#pragma once

#include "framework/hiddevice.h"
#include "framework/recordedkeyevent.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSettings;
class QTimer;

// What the computer sends while a mouse of the Drask design records, and its macro text lines.
class DraskRecorder
{
public:
    void take(const HIDDevice &device, const RecordedKeyEvent &event)
    {
        if (device.isRecording())
            events.append(event);
    }
    // False while the device records already.
    bool start(HIDDevice &device)
    {
        if (device.isRecording())
            return false;
        events.clear();
        device.startRecording();
        return true;
    }
    // option > 0 a fixed delay, 0 the recorded delays, < 0 none.
    QStringList lines(int option, bool ignoreMouse, bool dropLast) const
    {
        return recordedMacroLines(events, option, ignoreMouse, dropLast);
    }
    QStringList stop(HIDDevice &device, int option, bool ignoreMouse, bool dropLast)
    {
        device.stopRecording();
        return lines(option, ignoreMouse, dropLast);
    }

private:
    QList<RecordedKeyEvent> events;
};

// What the on-the-fly recording of the Drask design needs of its mouse.
class DraskOtfHost
{
public:
    enum class Led { Recording, WaitingForKey, Stored, Ended };
    virtual ~DraskOtfHost() = default;

    virtual void otfLed(Led led) = 0;
    // Keys 0 to 7 of a profile, 4 bytes each; empty when there is no such profile.
    virtual QByteArray otfUserKeys(int profile) const = 0;
    // True when the mouse took them (a read-back that then failed does not undo that).
    virtual bool otfSetUserKeys(int profile, const QByteArray &keys) = 0;
    virtual bool otfAssign(int profile, int key, const QString &macroPath) = 0;
    // Writes that did not reach the mouse so far: a refusal of the program's own (an empty
    // recording, a full macro space) is told where it is made and counts none.
    virtual int otfFailedWrites() const = 0;
    // False once the mouse could not be opened any more: it went away.
    virtual bool otfPresent() const = 0;
    // Says on the open window that a write of the recording did not reach the mouse.
    virtual void otfTell(bool taken, const QString &text) = 0;
    // The page shows the keys again.
    virtual void otfRefreshWindow() = 0;
    // Absolute path of the macro file a recording becomes.
    virtual QString otfMacroPath() const = 0;
    virtual bool startMacroRecording() = 0;
    virtual QStringList stopMacroRecording(int option, bool ignoreMouse, bool dropLast) = 0;
    virtual QSettings *settings() const = 0;
};

// On-the-fly recording: a key with the On-The-Fly Record function records what is typed on the
// computer (stage 1), disables the other keys but Left Click until the key that gets the macro
// is pressed (stage 2), and makes the recording that key's macro.
class DraskOtf : public QObject
{
    Q_OBJECT
public:
    DraskOtf(DraskOtfHost &host, QObject *parent);

    // 0 idle, 1 recording, 2 waiting for the key that gets the macro.
    int state() const { return stage; }
    // A pressed key of the current profile: cancels makes it end stage 2 without a macro.
    void keyPressed(int profile, int key, uint definition, bool cancels);
    // Stage 1 for the recording key key, and back to idle from any stage.
    void begin(int key);
    void cancel();
    // Keys an interrupted recording disabled come back (at start).
    void restorePending(int profileCount);
    // The LED refresh while recording or waiting.
    void tick();

private:
    void await(int profile);
    // The key of the profile active now gets the macro.
    bool assign(int profile, int key);
    // The saved definitions go back into the profile that lent them; a key that got another
    // function meanwhile keeps it. True when the mouse took them.
    bool restore(int profile, const QByteArray &saved, int keptKey);
    // Back to idle, the LED showing how the recording ended.
    void finish(DraskOtfHost::Led led);
    // Says that a write did not reach the mouse: refused for a mouse still there, goneText()
    // for one that went away.
    void tellNotTaken(const QString &refused);
    QString goneText() const;

    DraskOtfHost &host;
    QTimer *ledTimer;
    int stage = 0;
    int recordKey = 0;
    int lender = -1;
    QByteArray savedKeys;
    QStringList lines;
};
