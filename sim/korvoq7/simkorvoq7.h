#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QHash>
#include <QStringList>

#include <thread>

// A simulated Korvo Q7 RGB mouse: a pointer interface, three interfaces that each carry one
// configuration block as a feature report (ids 4, 8 and 6 of 252, 211 and 1025 bytes) and an
// event interface with the 8-byte input report 7. Each interface declares its reports in a
// report descriptor, which is how the host tells them apart. The mouse keeps the three blocks,
// returns them on request and records a protocol error for anything it would refuse.
class SimKorvoQ7 : public SimDevice
{
public:
    static constexpr quint16 VendorId = 0x1B80;
    static constexpr quint16 ProductId = 0xB50D;
    enum Interface { PointerInterface, SettingsInterface, KeysInterface, MacroInterface, EventInterface };

    struct Options
    {
        quint16 releaseNumber = 0x0102;
        bool eventInterface = true;         // false: the event interface is missing
        bool settingsAlsoHasInput = false;  // the settings interface also declares an input report
    };

    explicit SimKorvoQ7(quint16 productId = ProductId);
    SimKorvoQ7(quint16 productId, const Options &options);

    // The block of report id 4, 8 or 6 as the mouse holds it (report id first).
    QByteArray block(quint8 reportId) const;
    void setBlock(quint8 reportId, const QByteArray &data);
    // Feature reports of this id accepted so far.
    int setCount(quint8 reportId) const;
    // The mouse refuses every feature report sent (a failing transfer).
    void setRefuseWrites(bool refuse);
    // Queues input report 7 with these seven bytes after the report id.
    void sendEvent(const QByteArray &sevenBytes);

    QStringList protocolErrors() const;

    quint16 releaseNumber() const override { return release; }
    QByteArray reportDescriptor(int interfaceIndex) const override;

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    SimMemory saveMemory() const override;
    bool loadMemory(const SimMemory &memory) override;

private:

    mutable std::recursive_mutex stateMutex;
    QHash<quint8, QByteArray> blocks;
    QHash<quint8, int> sets;
    // When each thread last sent a block (ns): the mouse needs 32 ms after every one.
    static constexpr qint64 PauseNs = 32'000'000;
    QHash<std::thread::id, qint64> lastSet;
    bool refuseWrites = false;
    quint16 release = 0;
    QList<QByteArray> descriptors;
    SimProtocolLog protocol;
};
