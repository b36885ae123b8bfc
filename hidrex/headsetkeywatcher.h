#pragma once

#include "headset/headsetbuttons.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcHidrex)

class MessageEndpoint;

namespace HidrexMessages {
inline constexpr quint32 deviceChange = 0x0219;
inline constexpr quint32 audioControl = 0x2400; // both ways between Kelm and Hidrex
inline constexpr quint32 showStatus = 0x2401;   // Hidrex to itself
inline constexpr unsigned int kaptel[9] = {0x1400, 0x1401, 0x1402, 0x1403, 0x1404,
                                           0x1405, 0x1406, 0x1407, 0x1408};
inline constexpr quint32 generic = 0x1409;
} // namespace HidrexMessages

// The buttons' lines on the headset's GPIO.
namespace HeadsetButtons {
inline constexpr int fpsLines = 5;
inline constexpr int virtualSoundLines = 9;
inline constexpr int bassLines = 12;
inline constexpr int idleLines = 13;
// What the volume and mute events put into the history, so that the next idle value is no
// button release.
inline constexpr int volumeKeyUpValue = 257;
inline constexpr int volumeKeyDownValue = 258;
} // namespace HeadsetButtons

// Watches the headset through the Kaptel layer, turns the releases of its three effect buttons
// into effect changes (by Kelm when it runs, else here) and plays its LED patterns.
class HeadsetKeyWatcher
{
public:
    HeadsetKeyWatcher(quint16 vendorId, quint16 productId, MessageEndpoint *window);
    ~HeadsetKeyWatcher();
    HeadsetKeyWatcher(const HeadsetKeyWatcher &) = delete;
    HeadsetKeyWatcher &operator=(const HeadsetKeyWatcher &) = delete;

    bool StartDetection();
    void StopDetection();
    void OnGpioValue(int value);
    void HandleHotKey(int pattern);
    void ReplayLedPattern(quint64 eventId);
    void ResetAudio();

    bool isDetecting() const { return detecting; }
    QString status() const { return statusText; }
    bool isVirtualSoundOn() const { return virtualSoundOn; }
    bool isFpsOn() const { return fpsOn; }
    bool isBassOn() const { return bassOn; }

    // The pause between the steps of an LED pattern; tests put a recorder in.
    using Sleeper = std::function<void(int ms)>;
    static void setSleeper(Sleeper sleeper);

    static constexpr int ledPauseMs = 300;

private:
    void sendToKelm(int button, int state);
    void playLeds(std::initializer_list<std::pair<int, int>> steps);

    quint16 vendorId;
    quint16 productId;
    QPointer<MessageEndpoint> notifyWindow;
    bool detecting = false;
    int previousValue = -1;
    int currentValue = -1;
    bool virtualSoundOn = false;
    bool fpsOn = false;
    bool bassOn = false;
    QString statusText;
};
