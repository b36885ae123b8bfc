#pragma once

#include "sim/simdevice.h"
#include "sim/simprotocollog.h"

#include <QList>
#include <QString>

#include <memory>

// A simulated headset with the CM108AH chip: one HID interface (usage page 0x000C, usage 1)
// that reports its buttons and GPIO lines as 4-byte input reports and takes the GPIO lines'
// value and mask as 5-byte output reports (report id 0). Anything else is a protocol error.
class SimCm108ahHeadset : public SimDevice
{
public:
    static constexpr quint16 vendorId = 0x1B80;
    static constexpr quint16 defaultProductId = 0xB4FB;
    // GPIO lines with no button held, and with each of the three effect buttons held.
    static constexpr int idleLines = 13;
    static constexpr int fpsLines = 5;
    static constexpr int virtualSoundLines = 9;
    static constexpr int bassLines = 12;

    // Button bits of the input report.
    enum Buttons : quint8 { VolumeUp = 0x01, VolumeDown = 0x02, PlaybackMute = 0x04, RecordMute = 0x08 };

    struct GpioWrite
    {
        int value;
        int mask;
        bool operator==(const GpioWrite &o) const { return value == o.value && mask == o.mask; }
    };

    explicit SimCm108ahHeadset(quint16 productId = defaultProductId);

    // For a program started on simulated devices: KELM_SIM_CM108AH_GPIO lists GPIO line values
    // (decimal) the headset reports once it is first read, one report each, and every GPIO
    // write is appended to the file KELM_SIM_CM108AH_LOG as "value mask".
    static std::unique_ptr<SimDevice> fromEnvironment(quint16 productId);

    // Scripted input: one report each, with the buttons and lines as they are then.
    void setGpioLines(int lines);
    void setButtons(quint8 buttons);
    // A press of an effect button: its lines, then idle again.
    void clickButton(int lines);

    QList<GpioWrite> gpioWrites() const;
    // The lines as last written: value and mask.
    GpioWrite gpioState() const;
    QStringList protocolErrors() const { return protocol.errors(); }
    void clearLog();

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override;
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override;
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override;
    void onRead(int interfaceIndex, int maxLength, int timeoutMs) override;

private:
    QByteArray inputReport() const;

    mutable std::mutex stateMutex;
    quint8 buttons = 0;
    int lines = idleLines;
    QList<GpioWrite> writes;
    QList<int> scriptOnFirstRead;
    bool readBefore = false;
    QString writeLogFile;
    SimProtocolLog protocol;
};
