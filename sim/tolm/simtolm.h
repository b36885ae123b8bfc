#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <array>
#include <mutex>

// A simulated Tolm keyboard: a command interface (usage page 0xFF01) and an event interface
// (0xFF00). It answers the whole command table, keeps the active profile, keyboard mode, ten
// profile images, the key table, the define keys, the macro memory and the statistics, sends
// events, and logs every report. Anything the keyboard would refuse (a wrong report id, check
// byte, fixed byte, length or pause, data it did not ask for) is a protocol error.
//
// State accessors are for the test's thread while no transfer runs.
class SimTolm : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 10;
    static constexpr int MacroBlocks = 145;

    struct Profile
    {
        quint8 value05 = 0;
        quint8 value06 = 0;
        quint8 ledMode = 3;
        quint8 ledOption = 0;
        QByteArray defineKeys = QByteArray(128, '\0');
        QByteArray profileKeys = QByteArray(256, '\0');
    };

    using TimedReport = SimProtocolLog::TimedReport;

    // A keyboard as delivered, for product id 0xB409 or 0xB410.
    explicit SimTolm(quint16 productId);
    // Without a command interface (only the event interface is there).
    static SimTolm *withoutCommandInterface(quint16 productId);

    quint16 productId() const { return pid; }

    Profile &profile(int p) { return profiles[size_t(qBound(0, p, Profiles - 1))]; }
    quint8 activeProfile() const { return active; }
    void setActiveProfile(quint8 p) { active = p; }
    quint8 keyboardMode() const { return mode; }
    void setFirmwareVersion(quint8 major, quint8 minor);
    QByteArray keyTable() const { return keys; }
    void setKeyTable(const QByteArray &table);
    // One 4-byte entry of the key table as a value kind << 24 | ...
    quint32 keyEntry(int key) const;
    void setKeyEntry(int key, quint32 value);
    quint32 defineKey(int profile, int slot) const;
    void setDefineKey(int profile, int slot, quint32 value);
    QByteArray colours() const { return colourBlock; }
    QByteArray travelTable() const { return travel; }
    void setTravelTable(const QByteArray &table);
    QByteArray optionBytes() const { return options; }
    void setOptionBytes(const QByteArray &three);
    QByteArray macroBlock(int block) const;
    void setMacroBlock(int block, const QByteArray &bytes);
    // 100 blocks with firmware 1.20, else 145.
    int macroBlockCount() const { return versionMajor == 1 && versionMinor == 0x20 ? 100 : MacroBlocks; }
    QByteArray statistics() const { return stats; }
    void setStatistics(const QByteArray &block) { stats = block.left(64).leftJustified(64, '\0'); }
    void setCounters(const QByteArray &five) { counterBytes = five.left(5).leftJustified(5, '\0'); }
    void setPressCount(quint8 usage, int count);
    QList<QByteArray> ledControls() const { return controls; }

    // Leaves out one chunk of the next read of that command (chunk index counted from 0).
    void dropChunk(quint8 readCommand, int chunk);
    // Fails the next feature report of that command.
    void refuseCommand(quint8 command);

    // An event report on the event interface.
    void sendEvent(const QByteArray &report);

    QList<TimedReport> timedLog() const;
    // The feature reports sent to the command interface, in order.
    QList<QByteArray> commands() const;
    // The command codes of the write commands (below 0x80), in order.
    QList<quint8> writeCommands() const;
    // Output reports received on the command interface.
    int outputReportCount() const;
    // Clears the log; protocol errors stay for the end of the test.
    void clearLog();
    QStringList protocolErrors() const;

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:
    struct Tag {};
    SimTolm(quint16 productId, Tag);
    void loadFactoryState();
    void logReport(SimReport::Kind kind, int interfaceIndex, const QByteArray &data);
    void error(const QString &text);
    void checkPause(qint64 now);
    void answerRead(quint8 command, const QByteArray &request);
    void queueData(quint8 command, const QByteArray &data);
    void finishWrite();
    QByteArray reply(quint8 command, const QByteArray &request) const;

    quint16 pid;
    std::array<Profile, Profiles> profiles;
    quint8 active = 0;
    quint8 mode = 0;
    quint8 versionMajor = 1;
    quint8 versionMinor = 0x21;
    QByteArray options = QByteArray::fromHex("010000");
    QByteArray colourBlock = QByteArray(30, '\0');
    QByteArray keys = QByteArray(640, '\0');
    QByteArray travel = QByteArray(256, '\0');
    QByteArray stats = QByteArray(64, '\0');
    QByteArray counterBytes = QByteArray::fromHex("0102030405");
    std::array<int, 256> pressCounts{};
    std::array<QByteArray, MacroBlocks> macros;
    QList<QByteArray> controls;
    QMap<quint8, int> dropped;
    QList<quint8> refused;

    // The write in progress: its command, argument and the bytes still expected.
    QByteArray pendingWrite;
    int expectBytes = 0;
    QByteArray received;
    QByteArray lastRequest;

    qint64 lastReportNs = -1;
    int chunksQueued = 0; // chunks of the command interface not read yet
    qint64 requiredPauseNs = 0;
    SimProtocolLog protocol;
    mutable std::mutex logMutex; // the test's controls: dropped chunks, refused commands
};
