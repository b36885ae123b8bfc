// What a Quaril Lite keyboard hands the program at start and in its statistics: any active
// profile, option bytes, key table, profile blocks, statistics block and press counters, and a
// read that breaks off anywhere; and any run of event reports. The device must stay within its
// tables and never write back what it did not read whole.
//
// A first byte below 0x20 plugs a keyboard made from the input (its model the byte's low bits),
// reads its statistics when bit 6 of byte 7 is set and holds a few keys; the others are up to 64
// event reports to the kept keyboard.

#include "fuzz/fuzzquarillite.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint8 ReadCommands[] = {0x8C, 0x8D, 0x8E, 0x92};

using Kept = FuzzKeptKeyboard<SimQuarilLite, QuarilLite, QuarilLiteShell>;

Kept &kept()
{
    static Kept *k = quarilLiteKeptKeyboard<Kept, SimQuarilLite>(QuarilLiteModels[0].productId);
    return *k;
}

void plugged(const uint8_t *data, size_t size)
{
    size_t at = 8;
    const quint16 productId = QuarilLiteModels[data[0] % std::size(QuarilLiteModels)].productId;
    FuzzKeyboard<SimQuarilLite, QuarilLite, QuarilLiteShell> rig(productId, 0x1B800000u | productId,
                      [&](SimQuarilLite &sim, QuarilLiteShell &) {
                          sim.setActiveProfile(data[1]);
                          sim.setOptionBytes(QByteArray(reinterpret_cast<const char *>(data) + 2, 3));
                          sim.setFirmwareVersion(data[5], data[6]);
                          if (data[7] & 0x80)
                              sim.shortenChunk(ReadCommands[data[7] % std::size(ReadCommands)], data[7] >> 4 & 3);
                          sim.setKeyTable(fewMacroKeys(fuzzTake(data, size, at, 640)));
                          sim.setStatisticsBlock(fuzzTake(data, size, at, 64));
                          for (int p = 0; p < SimQuarilLite::Profiles; ++p) {
                              sim.profile(p).defineKeys = fewMacroKeys(fuzzTake(data, size, at, 128));
                              sim.profile(p).secondKeys = fewMacroKeys(fuzzTake(data, size, at, 256));
                          }
                          for (int code = 0; code < 256; ++code)
                              sim.setPressCount(quint8(code), int(data[(at + size_t(code)) % size]) << (code % 17));
                      });
    QuarilLite &d = *rig;
    fuzzCheck(d.currentProfileIndex() < 6 && d.currentProfile(), "the current profile is one of six");
    if (!d.isKeyTableLoaded())
        fuzzCheck(!rig.sim()->commandCodes().contains(0x0C), "an unread key table is never written");
    // The page's statistics read every key's counter, a command each: only when the input asks.
    if (data[7] & 0x40)
        d.updateStatistics();
    const QVariantList list = d.statisticsList();
    fuzzCheck(list.size() == KeyPressStatistics::ListSize, "the page gets every figure");
    if (list.at(7).isValid())
        fuzzCheck(list.at(10).toULongLong() <= list.at(7).toULongLong(), "presses since the reset stay below all");
    d.switchProfileByApplication(QStringLiteral("x"));
    d.setCurrentProfile(data[1] % 8);
    fuzzCheck(d.currentProfileIndex() < 6, "a profile change stays within the profiles");
    // A few keys held, which may beat the input's records.
    fuzzKeyboardEvents(d, data, size, at, quint8(fuzzTake(data, size, at, 1).at(0)) % 8);
    fuzzCheck(rig.sim()->protocolErrors().isEmpty(), "the keyboard accepts every report");
}

void events(const uint8_t *data, size_t size)
{
    Kept::Keyboard &rig = kept().take();
    QuarilLite &d = *rig;
    d.setAskForOtfTarget(data[1] & 1);
    rig.window().answer = [&] { return int(data[1] >> 1 & 3); };
    size_t at = 2;
    // The first 64 events: they reach every recording stage, profile and key function, and the
    // thousand more of a long input only went round them again, for most of a long run's time.
    fuzzKeyboardEvents(d, data, size, at, std::min(int((size - at) / 3), 64));
    d.cancelOtfRecording();
    releaseKeys(d);
    fuzzCheck(rig.sim()->protocolErrors().isEmpty(), "the keyboard accepts every report");
    kept().settle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzKeyboardInput(data, size, 8, plugged, events);
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("00 00 40 00 0d 01 20 40 00 00 00 00"),
        fuzzHex("03 07 ff ff ff 0a 05 80 01 02 03 04"),
        fuzzHex("02 ff 00 00 00 00 00 91 ff ff ff ff"),
        fuzzHex("01 05 11 22 33 01 21 f3 0e 03 05 00 0e 01 12 00"),
        // Key rows, then the on-the-fly combination twice around a target key.
        fuzzHex("40 00 00 02 fe 00 02 ff 00 09 fb 00 0a bf 00 09 ff 00 09 fb 00 0a bf 00 02 fe"),
        // A profile change, a lighting change and a key function.
        fuzzHex("41 01 c5 00 02 c6 00 03 c0 01 04"),
    };
}
