#include "libs/korvoq7/ketrel.h"
#include "libs/korvoq7/ketrelstate.h"

#include "platform/hid/hideventreader.h"

#include <cstring>

using namespace KetrelState;

namespace {

Ketrel::VendorCmdCallback vendorCmdCallback = nullptr;
void *vendorCmdContext = nullptr;

// Input report 7 with its id.
constexpr int EventReportLength = 8;

} // namespace

void Ketrel::regVendorCmd(VendorCmdCallback callback, void *context)
{
    std::lock_guard l(callbackMutex);
    vendorCmdCallback = callback;
    vendorCmdContext = context;
}

QList<QList<unsigned char>> KetrelState::decodeVendorReport(const uchar *bytes, uchar *data1, uchar *data2)
{
    QList<QList<unsigned char>> events;
    const uchar b1 = bytes[0], b2 = bytes[1], keyByte = bytes[3];
    if (keyByte != 0)
        events.append({5, uchar((keyByte & 0x0F) - 1), uchar(keyByte >> 7), 0});
    if (bytes[4] || bytes[5] || bytes[6])
        events.append({0, bytes[4], bytes[5], bytes[6]});
    const uchar n = b1 & 0x0F;
    // The mouse reports profiles from 1; anything else names no profile record.
    if (n < 1 || n > profileCount)
        return events;
    if (n != data2[201]) {
        events.append({1, uchar(n - 1), 0, 0});
        data2[201] = n;
    }
    uchar *rec = data1 + 2 + 50 * (n - 1);
    const uchar current = uchar(data2[201] - 1);
    const bool lightingOff = b1 & 0x80;
    if (lightingOff != bool(rec[49] & 0x02)) {
        events.append({2, uchar(lightingOff ? 0 : 1), current, 0});
        rec[49] = uchar((rec[49] & 0x71) | (lightingOff ? 0x02 : 0));
    }
    const bool dpiLedsOff = b1 & 0x40;
    if (dpiLedsOff != bool(rec[49] & 0x01)) {
        events.append({3, uchar(dpiLedsOff ? 0 : 1), current, 0});
        rec[49] = uchar((rec[49] & 0x72) | (dpiLedsOff ? 0x01 : 0));
    }
    const uchar stage = b2 & 0x0F;
    if (stage != (rec[1] & 0x0F)) {
        events.append({4, uchar(stage == 0 ? 255 : (stage - 1) % 8), current, 0});
        rec[1] = uchar((rec[1] & 0xF0) | stage);
    }
    return events;
}

// Starts the event reader: one read at a time, which waits until the mouse reports or the
// reader is stopped (the destructor), on the reader's thread.
void Ketrel::getVendorCmd()
{
    vendorCmdReader = std::make_unique<HidEventReader>(
        QStringLiteral("korvoQ7 events"), dev4Path, EventReportLength, [this](const QByteArray &report) {
            if (report.size() != EventReportLength || report.at(0) != 7)
                return;
            QList<QList<unsigned char>> events;
            {
                std::lock_guard l(blockMutex);
                events = decodeVendorReport(reinterpret_cast<const uchar *>(report.constData()) + 1, data1, data2);
            }
            std::lock_guard l(callbackMutex);
            for (const QList<unsigned char> &event : std::as_const(events)) {
                if (vendorCmdCallback)
                    vendorCmdCallback(event, vendorCmdContext);
            }
        });
}

void Ketrel::hidLedTwinkle(uchar count)
{
    {
        std::lock_guard l(twinkleMutex);
        twinkleCount = 0;
    }
    twinkleWake.notify_all();
    if (twinkleThread) {
        twinkleThread->wait();
        twinkleThread.reset();
    }
    twinkleCount = 2 * count;
    twinkleThread.reset(QThread::create([this] { makeTwinkling(); }));
    twinkleThread->setObjectName(QStringLiteral("korvoQ7 blink"));
    twinkleThread->start();
}

void Ketrel::makeTwinkling()
{
    static constexpr uchar Bright[2] = {0x2A, 0x00};
    static constexpr uchar Dark[2] = {0x21, 0x00};
    while (thisOBJ) {
        if (!hidBusy) {
            uchar buffer[Data1Length];
            {
                std::lock_guard l(blockMutex);
                std::memcpy(buffer, data1, sizeof buffer);
            }
            const int count = twinkleCount;
            if (count <= 0) {
                hidSet(dev1Path, Data1Length, buffer);
                return;
            }
            const uchar *pattern = (count % 2) ? Dark : Bright;
            for (int p = 0; p < BlockProfiles; ++p) {
                uchar *rec = buffer + 2 + 50 * p;
                rec[18] = pattern[0];
                rec[19] = pattern[1];
                std::memset(rec + 20, 0xFF, 21);
            }
            hidSet(dev1Path, Data1Length, buffer);
        }
        std::unique_lock l(twinkleMutex);
        twinkleWake.wait_for(l, std::chrono::milliseconds(500), [] { return twinkleCount <= 0; });
        if (twinkleCount > 0)
            --twinkleCount;
    }
}
