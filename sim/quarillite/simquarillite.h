#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <array>
#include <mutex>
#include <optional>

// A simulated Quaril Lite keyboard: a command interface (usage page 0xFF01), an event interface
// (0xFF00) and its own boot keyboard interface. It answers the whole command table, keeps the
// active profile, option bytes, six profile images, the key table, the colour table, the macro
// memory, the press counters and the statistics block, sends events, and logs every report.
// Anything the keyboard would refuse (a wrong report id, check byte, fixed byte, argument,
// length or pause, data it did not ask for) is a protocol error.
//
// State accessors are for the test's thread while no transfer runs.
class SimQuarilLite : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 6;
    static constexpr int MacroBlocks = 100;
    static constexpr int KeyCodes = 256;

    // Zero bytes of a block size the keyboard knows (128, 256, 640), shared by every copy: a
    // keyboard made allocates no blocks of its own until one is written.
    static QByteArray zeroBlock(int size);

    struct Profile
    {
        quint8 optionA = 0;
        quint8 optionB = 0;
        std::array<quint8, 3> led{{1, 2, 3}};
        QByteArray defineKeys = zeroBlock(128);
        QByteArray secondKeys = zeroBlock(256);
    };

    using TimedReport = SimProtocolLog::TimedReport;

    // A keyboard of product id 0xB4F8, 0xB4F9, 0xB407 or 0xB40E as delivered.
    explicit SimQuarilLite(quint16 productId);
    // The same keyboard with only its event and boot interfaces.
    static SimQuarilLite *withoutCommandInterface(quint16 productId);

    // The delivered key table (160 entries) and a profile's delivered 64 layer slots.
    static QByteArray factoryKeyTable();
    static QByteArray factoryLayerSlots();

    quint16 productId() const { return pid; }

    Profile &profile(int p) { return profiles[size_t(qBound(0, p, Profiles - 1))]; }
    quint8 activeProfile() const { return active; }
    // Any byte, also one that names no profile.
    void setActiveProfile(quint8 p) { active = p; }
    void setFirmwareVersion(quint8 major, quint8 minor);
    QByteArray optionBytes() const { return options; }
    void setOptionBytes(const QByteArray &three) { options = three.left(3).leftJustified(3, '\0'); }
    quint8 keyboardMode() const { return mode; }
    QByteArray keyTable() const { return keys; }
    void setKeyTable(const QByteArray &table) { keys = table.left(640).leftJustified(640, '\0'); }
    QByteArray colourTable() const { return colours; }
    QByteArray macroBlock(int block) const;
    void setMacroBlock(int block, const QByteArray &bytes);
    QByteArray statisticsBlock() const { return stats; }
    void setStatisticsBlock(const QByteArray &block) { stats = block.left(64).leftJustified(64, '\0'); }
    void setKeyboardStatistics(const QByteArray &five) { keyboardStats = five.left(5).leftJustified(5, '\0'); }
    // A 24-bit counter.
    void setPressCount(quint8 key, int count);
    // The six bytes of every LED effect (0x0A) received.
    QList<QByteArray> ledEffects() const;

    // The next read of that command sends chunk `chunk` short (fewer than 64 bytes).
    void shortenChunk(quint8 readCommand, int chunk);
    // Fails the next `times` feature reports of that command.
    void refuseCommand(quint8 command, int times = 1);

    // An event report on the event interface.
    void sendEvent(const QByteArray &report);
    // A key-group event: the group (a row of the key matrix), and its keys active low.
    void sendMatrixRow(quint8 row, quint8 keys);

    QList<TimedReport> timedLog() const { return protocol.reports(); }
    // The feature reports sent to the command interface, in order.
    QList<QByteArray> commands() const { return protocol.featureReports(CommandInterface); }
    // Their command bytes.
    QList<quint8> commandCodes() const;
    // Output reports received on the command interface.
    QList<QByteArray> outputReports() const;
    // Data chunks the keyboard sent on the command interface.
    int chunksSent() const;
    // Clears the log; protocol errors stay for the end of the test.
    void clearLog();
    QStringList protocolErrors() const { return protocol.errors(); }

protected:
    // The keyboards of this design under other ids; without the command interface on request.
    SimQuarilLite(quint16 productId, bool withCommandInterface);
    void error(const QString &text) { protocol.error(text); }
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:
    void loadFactoryState();
    bool hasCommandInterface() const { return interfaces().size() == 3; }
    // Checks the pause since the last report on the command interface and sets the next one.
    void paced(qint64 now, qint64 nextPauseNs);
    bool checkPacket(const QByteArray &data);
    void apply(quint8 command, const QByteArray &data);
    QByteArray reply(const QByteArray &request) const;
    QByteArray dataOf(const QByteArray &request) const;
    void store(const QByteArray &request, const QByteArray &block);
    static QByteArray deliveredOptions();
    static QByteArray deliveredKeyboardStatistics();

    quint16 pid;
    std::array<Profile, Profiles> profiles;
    quint8 active = 0;
    quint8 mode = 0;
    quint8 versionMajor = 1;
    quint8 versionMinor = 0x20;
    QByteArray options = deliveredOptions();
    QByteArray keys = zeroBlock(640);
    QByteArray colours = QByteArray(30, '\0');
    QByteArray stats = QByteArray(64, '\0');
    QByteArray keyboardStats = deliveredKeyboardStatistics();
    std::array<int, KeyCodes> pressCounts{};
    std::array<QByteArray, MacroBlocks> macros;

    // The test's controls and what the keyboard showed, under logMutex.
    mutable std::mutex logMutex;
    // By command code: the chunk to send short, and how many more times to fail.
    std::array<std::optional<int>, 256> shortened{};
    std::array<int, 256> refused{};
    // By command code: the last reply made (see reply()).
    mutable std::array<QByteArray, 256> lastReplies;
    QList<QByteArray> effects;

    // The write whose data is expected, and what came of it so far.
    QByteArray pendingWrite;
    int expectBytes = 0;
    QByteArray writeData;
    // The read whose reply is expected, and the chunks it still owes.
    QByteArray pendingRead;
    int chunksOwed = 0;
    int chunks = 0;

    qint64 lastReportNs = -1;
    qint64 requiredPauseNs = 0;
    SimProtocolLog protocol;

    // What the memory is made of (see SimMemoryCache).
    struct MemoryFields
    {
        std::array<Profile, Profiles> profiles;
        quint8 active, mode, versionMajor, versionMinor;
        QByteArray options, keys, colours, stats, keyboardStats;
        std::array<int, KeyCodes> pressCounts;
        std::array<QByteArray, MacroBlocks> macros;
        bool operator==(const MemoryFields &other) const;
    };
    MemoryFields memoryFields() const;
    static SimMemory memoryOf(const MemoryFields &k);
    mutable SimMemoryCache<MemoryFields> saved;
};
