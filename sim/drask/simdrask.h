#pragma once

#include "sim/simdevice.h"
#include "sim/drask/simdraskpacing.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <array>
#include <mutex>

// A simulated Drask-family mouse: a command interface (usage page 0xFF01) and an event
// interface (0xFF00). It answers the whole command table with the sizes of its model group,
// keeps six profiles, storage blocks, statistics and the backup stamp, and logs every report
// with the time it arrived.
//
// State accessors are for the test's thread while no transfer runs.
class SimDrask : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 6;

    enum class Group { None, A, B, C };

    struct Profile
    {
        quint8 dpiLevel = 1; // counted from 1, as the mouse does
        quint8 dpiCount = 5;
        QByteArray dpiCodes = QByteArray(16, '\0'); // 8 X then 8 Y
        QByteArray ledColor = QByteArray(3, '\0');
        QByteArray ledMode = QByteArray(3, '\0');
        QByteArray profileBlock = QByteArray(24, '\0');
        QByteArray keys = QByteArray(64, '\0');
        std::array<QByteArray, 6> macros;
    };

    using TimedReport = SimProtocolLog::TimedReport;

    explicit SimDrask(quint16 productId);

    quint16 productId() const { return pid; }
    Group group() const { return modelGroup; }

    Profile &profile(int p) { return profiles[size_t(qBound(0, p, Profiles - 1))]; }
    quint8 activeProfile() const { return active; }
    void setActiveProfile(quint8 p) { active = p; }
    void setFirmwareVersion(quint8 major, quint8 minor);
    QByteArray storageBlock(int block) const;
    void setStorageBlock(int block, const QByteArray &data);
    QByteArray statistics() const { return stats; }
    void setStatistics(const QByteArray &data);
    // The six stamp bytes last written (bits 0-47, little-endian).
    QByteArray backupStampBytes() const { return stamp; }
    quint8 sensorFlags() const { return sensor[0]; }
    quint8 sensorValue() const { return sensor[1]; }
    void setSensorOptions(quint8 flags, quint8 value);
    int pollingRate() const { return rate; }
    int liftOffSetting() const { return liftOff; }
    int straightPathCorrection() const { return straightPath; }
    QList<QByteArray> ledIndications() const { return indications; }

    // Answers the read command with these 9 bytes instead, until cleared: malformed replies.
    void setReply(quint8 readCommand, const QByteArray &reply);
    void clearReplies();

    // A device event on the event interface: report id 6, event code, a, b.
    void sendEvent(quint8 code, quint8 a, quint8 b);

    // Every report on either interface, with its time.
    QList<TimedReport> timedLog() const;
    // The feature reports sent to the command interface, in order.
    QList<QByteArray> commands() const;
    // The protocol errors stay; only clearProtocolErrors() takes them.
    void clearLog();
    // Reports the mouse refused (wrong size, report id, fixed byte or count, unexpected block,
    // unknown command, a block or command inside a 16 ms pause) and reads of the wrong length.
    QStringList protocolErrors() const;
    void clearProtocolErrors();

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:
    enum class Expect { Nothing, DpiTable, KeyBlock, MacroSlot, StorageBlock };

    void logReport(SimReport::Kind kind, int interfaceIndex, const QByteArray &data);
    void error(const QString &text);
    void queueBlocks(const QByteArray &data, int blockBytes);
    void finishTransfer();
    int macroSlotBytes() const;
    int dpiTableBytes() const;
    void loadFactoryState();

    quint16 pid;
    Group modelGroup;
    std::array<Profile, Profiles> profiles;
    quint8 active = 0;
    quint8 versionMajor = 1;
    quint8 versionMinor = 5;
    QMap<int, QByteArray> storage;
    QByteArray stats = QByteArray(64, '\0');
    QByteArray stamp = QByteArray(6, '\0');
    std::array<quint8, 2> sensor{0x00, 0x0E};
    int rate = -1;
    int liftOff = -1;
    int straightPath = -1;
    QList<QByteArray> indications;
    QMap<quint8, QByteArray> replies;

    Expect expect = Expect::Nothing;
    int expectProfile = 0;
    int expectIndex = 0;
    int expectBytes = 0;

    SimProtocolLog protocol;
    SimDraskPacing pacing{protocol};
};
