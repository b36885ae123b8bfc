#pragma once

#include "sim/simdevice.h"
#include "sim/drask/simdraskpacing.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <array>

// A simulated Vellin Lite mouse: a command interface (usage page 0xFF01) and an event interface
// (0xFF00). It keeps six profiles and one set of six 128-byte macro blocks for the whole mouse,
// answers the whole command table and records a protocol error for every report the mouse
// would refuse: a wrong report id, size, fixed byte, profile, block or count, an unknown
// command, data without its command, a block or command inside the 16 ms pauses, a read of
// the wrong length.
//
// State accessors are for the test's thread while no transfer runs.
class SimVellinLite : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 6;
    static constexpr int Blocks = 6;
    static constexpr int BlockSize = 128;

    struct Profile
    {
        quint8 dpiLevel = 3; // counted from 1, as the mouse does
        quint8 dpiCount = 5;
        QByteArray dpiCodes = QByteArray::fromHex("0203040625000000");
        QByteArray ledColor = QByteArray(3, '\0');
        QByteArray ledMode = QByteArray::fromHex("010a03");
        QByteArray sensorBlock = QByteArray(24, '\0');
        QByteArray keys;
    };

    using TimedReport = SimProtocolLog::TimedReport;

    explicit SimVellinLite(quint16 productId = 0xB40F);

    Profile &profile(int p) { return profiles[size_t(qBound(0, p, Profiles - 1))]; }
    QByteArray macroBlock(int index) const { return blocks[size_t(qBound(0, index, Blocks - 1))]; }
    void setMacroBlock(int index, const QByteArray &block);
    quint8 activeProfile() const { return active; }
    void setActiveProfile(quint8 p) { active = p; }
    void setFirmwareVersion(quint8 major, quint8 minor);
    quint8 sensorFlags() const { return flags; }
    quint8 sensorSecond() const { return second; }
    void setSensorFlags(quint8 f, quint8 s);
    int pollingRate() const { return rate; }
    int liftOff() const { return lift; }
    int straightPath() const { return straight; }
    // The six LED pattern bytes of every 0x09 command, in order.
    QList<QByteArray> ledPatterns() const { return patterns; }
    // How many blocks of each write the mouse took (13 writes).
    int macroBlockWrites(int index) const { return writes[size_t(qBound(0, index, Blocks - 1))]; }

    // Answers the read command with these 9 bytes instead, until cleared: malformed replies.
    void setReply(quint8 readCommand, const QByteArray &reply);
    // The read command gets no reply at all (the transfer fails), until cleared.
    void refuseReply(quint8 readCommand);
    void clearReplies();

    // An event on the event interface: report id 6, b1, b2, b3.
    void sendEvent(quint8 b1, quint8 b2, quint8 b3);

    QList<TimedReport> timedLog() const { return protocol.reports(); }
    // The feature reports sent to the command interface, in order.
    QList<QByteArray> commands() const { return protocol.featureReports(CommandInterface); }
    // The output reports, in order.
    QList<QByteArray> outputs() const;
    // Feature gets and input reads asked for, counted since the last clearLog().
    int replies() const { return replyCount; }
    int reads() const { return readCount; }
    void clearLog();
    QStringList protocolErrors() const { return protocol.errors(); }
    void clearProtocolErrors() { protocol.clearErrors(); }

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:
    enum class Expect { Nothing, DpiTable, KeyBlock, MacroBlock };

    void error(const QString &text) { protocol.error(text); }
    bool checkZeros(const QByteArray &data, int from, const char *what);
    void queueBlocks(const QByteArray &data, int reportBytes, int reports);
    void finishTransfer();

    std::array<Profile, Profiles> profiles;
    std::array<QByteArray, Blocks> blocks;
    std::array<int, Blocks> writes{};
    quint8 active = 0;
    quint8 major = 1;
    quint8 minor = 3;
    quint8 flags = 0x01;
    quint8 second = 0x0E;
    int rate = -1;
    int lift = -1;
    int straight = -1;
    QList<QByteArray> patterns;
    QMap<quint8, QByteArray> replyOverrides;
    QList<quint8> refused;

    Expect expect = Expect::Nothing;
    int expectProfile = 0;
    int expectIndex = 0;
    int expectBytes = 0;
    int replyCount = 0;
    int readCount = 0;

    SimProtocolLog protocol;
    SimDraskPacing pacing{protocol};
};
