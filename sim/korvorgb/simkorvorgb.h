#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>
#include <mutex>

// A simulated Korvo R7 RGB mouse: a command interface (usage page 0xFF00, usage 0xFF00), an event
// interface (0xFF01, usage 1) and its pointer interface. It answers the whole command table,
// keeps the current profile, the flag byte, five lighting and DPI blocks, key blocks, DPI stages
// and polling rates, the 40 macro blocks and the LED notices, sends event reports and logs every
// report. Anything the mouse would refuse (a wrong report id, check byte, fixed byte, argument,
// length or pause, a reply or data nobody asked for) is a protocol error.
//
// State accessors are for the test's thread while no transfer runs.
class SimKorvoRGB : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 5;
    static constexpr int MacroBlocks = 40;
    static constexpr int BlockBytes = 128;

    using TimedReport = SimProtocolLog::TimedReport;

    // A mouse as delivered.
    explicit SimKorvoRGB(quint16 productId = 0xB50A);

    quint16 productId() const { return pid; }

    void setFirmwareVersion(quint8 major, quint8 minor);
    // The profile byte the mouse reports (1..5 for a sound mouse); what 0x02 sets.
    quint8 profileByte() const { return profile; }
    void setProfileByte(quint8 value) { profile = value; }
    // Makes the mouse answer this profile byte to the next n reads, whatever was selected.
    void answerProfileByte(quint8 value, int times);
    // The answers of the next reads, one each, whatever was selected.
    void answerProfileBytes(const QList<quint8> &values) { forcedProfiles = values; }
    quint8 flags() const { return flagByte; }
    void setFlags(quint8 value) { flagByte = value; }

    QByteArray lightingBlock(int profileIndex) const;
    void setLightingBlock(int profileIndex, const QByteArray &block);
    QByteArray keyBlock(int profileIndex) const;
    void setKeyBlock(int profileIndex, const QByteArray &block);
    // Key k's entry as kind << 24 | p1 << 16 | p2 << 8 | p3.
    quint32 keyEntry(int profileIndex, int k) const;
    void setKeyEntry(int profileIndex, int k, quint32 value);
    // Block number 1..40.
    QByteArray macroBlock(int block) const;
    void setMacroBlock(int block, const QByteArray &data);
    int dpiStage(int profileIndex) const;
    void setDpiStage(int profileIndex, int stage);
    int pollingValue(int profileIndex) const;
    // The LED notices received (bytes a..e), in order.
    QList<QByteArray> ledNotices() const;

    // Leaves the second half of the next read of that command out.
    void dropHalf(quint8 readCommand);

    // An event report on the event interface: report id 6, the code and two arguments.
    void sendEvent(quint8 code, quint8 a, quint8 b);
    void sendRawEvent(const QByteArray &report);

    QList<TimedReport> timedLog() const;
    // The feature reports sent to the command interface, in order.
    QList<QByteArray> commands() const;
    // Their command codes.
    QList<quint8> commandCodes() const;
    // The data of the blocks written, with the command that carried them.
    struct WrittenBlock
    {
        QByteArray command;
        QByteArray data;
    };
    QList<WrittenBlock> writtenBlocks() const;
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
    struct ProfileState
    {
        QByteArray lighting = QByteArray(BlockBytes, '\0');
        QByteArray keys = QByteArray(BlockBytes, '\0');
        int stage = 0;
        int polling = 1;
    };

    void loadFactoryState();
    void error(const QString &text);
    void checkPause(qint64 now);
    bool checkShape(const QByteArray &data);
    void applyWrite();
    QByteArray blockOf(quint8 command, quint8 argument) const;

    quint16 pid;
    quint8 major = 1;
    quint8 minor = 0x0A;
    quint8 profile = 1;
    quint8 flagByte = 0x01;
    QList<quint8> forcedProfiles;
    std::array<ProfileState, Profiles> profiles;
    std::array<QByteArray, MacroBlocks> macros;
    QList<QByteArray> notices;
    QList<WrittenBlock> written;
    QList<quint8> dropped;

    QByteArray pendingRead;   // a read command whose reply is still to be fetched
    QByteArray pendingWrite;  // a block command whose reports are still to come
    QByteArray received;
    int chunksDue = 0;        // block halves queued for reads

    qint64 lastReportNs = -1;
    qint64 requiredPauseNs = 0;
    QString pauseReason;
    SimProtocolLog protocol;
    mutable std::mutex stateMutex; // the test's controls
};
