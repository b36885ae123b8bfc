#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

// A simulated Quaril RGB keyboard: a command interface (usage page 0xFF01), an event interface
// (0xFF02) and its boot keyboard interface. It answers the whole command table, keeps the
// current profile, the option bytes, LED model and colour, six key tables, 35 macro blocks and
// five user pictures, sends event reports and logs every report. Anything the keyboard would
// refuse (a wrong report id, check byte, length, block count, argument or pause, data it did
// not ask for) is a protocol error.
//
// State accessors are for the test's thread while no transfer runs.
class SimQuarilRGB : public SimDevice
{
public:
    static constexpr int CommandInterface = 0;
    static constexpr int EventInterface = 1;
    static constexpr int Profiles = 6;
    static constexpr int MacroBlocks = 35;
    static constexpr int MacroBlockBytes = 192;
    static constexpr int TableBytes = 512;
    static constexpr int Pictures = 5;

    using TimedReport = SimProtocolLog::TimedReport;

    explicit SimQuarilRGB(quint16 productId = 0xB500);
    // Without a command interface (only the event interface is there).
    static SimQuarilRGB *withoutCommandInterface();

    void setFirmwareVersion(quint8 major, quint8 minor);
    quint8 currentProfile() const { return active; }
    void setCurrentProfile(quint8 p) { active = p; }
    QByteArray options() const { return optionBytes; }
    void setOptions(const QByteArray &four);
    QByteArray ledModel() const { return model; }   // effect, speed, light, direction
    QByteArray colour() const { return rgb; }
    QByteArray keyTable(int profile) const;
    void setKeyTable(int profile, const QByteArray &table);
    quint32 keyEntry(int profile, int key) const;
    void setKeyEntry(int profile, int key, quint32 value);
    QByteArray macroBlock(int block) const;
    void setMacroBlock(int block, const QByteArray &bytes);
    QByteArray picture(int index) const;
    QByteArray otfIndication() const { return otf; }
    int resets() const { return resetCount; }
    // Data reads the command interface was asked for.
    int dataReads() const { return dataReadCount; }
    // The factory key table the keyboard starts with and returns to at a reset.
    static QByteArray factoryKeyTable();

    // Fails the next feature report of that command.
    void refuseCommand(quint8 command);
    // Fails every read of that macro block from now on, as a worn block would.
    void failMacroBlockReads(int block);
    // Leaves out one chunk of the next data read of that command.
    void dropChunk(quint8 readCommand, int chunk);

    void sendEvent(const QByteArray &report);

    QList<TimedReport> timedLog() const { return protocol.reports(); }
    // The command packets sent to the command interface, in order.
    QList<QByteArray> commands() const;
    // Their command bytes.
    QList<quint8> commandCodes() const;
    QList<QByteArray> outputReports() const;
    void clearLog();
    QStringList protocolErrors() const { return protocol.errors(); }

protected:
    // A keyboard of this design with another product id, with or without its command interface.
    SimQuarilRGB(quint16 productId, bool withCommandInterface);
    // The check byte the keyboard wants for a command packet.
    virtual quint8 checkByteOf(const QByteArray &packet) const;

    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:
    void loadFactoryState();
    void error(const QString &text) { protocol.error(text); }
    void paced(qint64 now, qint64 nextPauseNs);
    void queueData(quint8 command, const QByteArray &data);
    void finishWrite();
    QByteArray reply(quint8 command, const QByteArray &request) const;
    bool hasCommandInterface() const { return interfaces().size() == 3; }

    quint8 versionMajor = 3;
    quint8 versionMinor = 0x05;
    quint8 active = 0;
    QByteArray optionBytes; // these four as delivered: loadFactoryState
    QByteArray model;
    QByteArray rgb;
    std::array<QByteArray, Profiles> tables;
    std::array<QByteArray, MacroBlocks> macros;
    std::array<QByteArray, Pictures> pictures;
    QByteArray otf;
    int resetCount = 0;
    std::atomic<int> dataReadCount{0};
    // By command code: how many more times to fail, and the chunk to leave out.
    std::array<int, 256> refused{};
    std::array<std::optional<int>, 256> dropped{};
    QList<int> failingBlocks;

    QByteArray pendingWrite;
    int expectBytes = 0;
    QByteArray received;
    QByteArray lastRequest;
    int readsLeft = 0;

    qint64 lastReportNs = -1;
    qint64 requiredPauseNs = 0;
    SimProtocolLog protocol;
    mutable std::mutex controlMutex;

    // What the memory is made of (see SimMemoryCache).
    struct MemoryFields
    {
        std::array<QByteArray, Profiles> tables;
        std::array<QByteArray, Pictures> pictures;
        std::array<QByteArray, MacroBlocks> macros;
        QByteArray optionBytes, model, rgb, otf;
        quint8 active, versionMajor, versionMinor;
        bool operator==(const MemoryFields &other) const;
    };
    MemoryFields memoryFields() const;
    static SimMemory memoryOf(const MemoryFields &k);
    mutable SimMemoryCache<MemoryFields> saved;
};
