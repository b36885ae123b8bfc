#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QStringList>

// A simulated Tolm Lite keyboard: one standard keyboard interface (usage page 1, usage 6) and
// no configuration protocol. The program must never send it anything: every feature or output
// report, and every read, is a protocol error. Its keys act as a real keyboard's do, on the
// desktop's key state, so they reach the key-state poller (through XTest on an X display).
class SimTolmLite : public SimDevice
{
public:
    static constexpr quint16 VendorId = 0x0C45;
    static constexpr quint16 ProductId = 0x7603;

    explicit SimTolmLite(quint16 productId = ProductId);

    // A key of the keyboard (a Windows virtual-key code) goes down or up.
    void setKeyDown(uint msVirtualKeyCode, bool down);

    QStringList protocolErrors() const { return log.errors(); }

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;

private:
    SimProtocolLog log;
};
