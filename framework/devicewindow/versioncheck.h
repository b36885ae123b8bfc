#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class HIDDeviceUI;

// One automatic version check (program, interface pack or firmware): asks for the newest
// version until it is known, then offers it once no box is shown. It ends when the version is
// offered or is not newer, when the settings window says none will come (the list failed or
// names nothing for the device), or after a bounded number of polls; a later start() asks
// again. Polls begin at the first delay and slow down to once a second.
class VersionCheck : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        enum Kind { Pending, Found, Ended };
        Kind kind = Pending;
        QString version;
        // Ended: why, in the user's words.
        QString why;
    };
    struct Steps
    {
        std::function<Answer()> take;
        // False when the version found offers nothing.
        std::function<bool(const QString &)> isNewer;
        std::function<bool()> boxShown;
        std::function<void(const QString &)> offer;
        // Told why a run ended without an offer; may be empty.
        std::function<void(const QString &)> ended;
    };

    static constexpr int MaxDelayMs = 1000;
    // About 40 s of waiting for a list that is still in flight.
    static constexpr int MaxPendingPolls = 45;
    // About ten minutes of waiting for a box to close.
    static constexpr int MaxBoxWaits = 600;

    // The check of that name on the owner, made on first use; it ends with the owner.
    static VersionCheck *on(QObject *owner, const QString &name);

    // Starts the check anew (a check still running is replaced, keeping a version it took); the
    // first step runs at once.
    void start(Steps steps, int firstDelayMs);
    bool isRunning() const { return running; }
    // Why the last run ended without an offer; empty after an offer or while running.
    QString endReason() const { return reason; }

    // The answers of the device shell for a device type.
    static Answer firmwareAnswer(int deviceType);
    static Answer packAnswer(int deviceType);

    // The automatic firmware check of a device window: a device that answers no version is
    // reported disconnected; otherwise, when the settings window knows another version, the
    // user is asked and update() runs unless they decline. The texts are the window's own.
    static void startFirmwareCheck(HIDDeviceUI *window, const QString &displayName, std::function<void()> update);
    // Says the device could not be read (or is gone): the words the firmware check above
    // gives a device that told no version.
    static void tellDisconnected(HIDDeviceUI *window, const QString &displayName);
    // The automatic interface-pack check: the same against the pack version pageVersion()
    // gives, ending in the settings window's download of the window's pack; ended hears why a
    // run offered nothing.
    static void startPackCheck(HIDDeviceUI *window, const QString &displayName, std::function<int()> pageVersion,
                               std::function<void(const QString &)> ended = {});
    // The forced update's wait for the online firmware: polls from pollMs on until the settings
    // window knows a version, then starts its download; a list that failed, or one that never
    // comes, ends the wait with a message naming displayName.
    static void startForcedDownload(HIDDeviceUI *window, const QString &displayName, int pollMs);

private:
    explicit VersionCheck(QObject *owner);
    void step();
    void stop(const QString &why);
    void again();

    Steps steps;
    QTimer timer;
    QString taken;
    int firstDelay = 50;
    int delay = 50;
    int pendingPolls = 0;
    int boxWaits = 0;
    bool running = false;
    QString reason;
};
