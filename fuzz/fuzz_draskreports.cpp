// What a Drask mouse reports: any event reports on the event interface, and any replies to the
// read commands while the device object reads a profile.

#include "fuzz/fuzzdraskrig.h"

#include "devices/drask/draskcommands.h"

namespace {

constexpr quint16 models[] = {0xB401, 0xB404, 0xB406, 0xB40A};

using namespace DraskCommands;
constexpr Command readCommands[] = {FirmwareVersion, PollingRate, ActiveProfile, SensorOptions, LiftOffSetting,
                                    StraightPathCorrection, DpiLevel, LedColor, LedMode, ProfileBlock,
                                    DpiTable, KeyBlock, MacroSlot, Statistics, StorageBlock, BackupStamp};

void events(Drask &mouse, const uint8_t *data, size_t size)
{
    // As the event reader passes them on: 4-byte reports with report id 6.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint8_t *r = data + i;
        if (r[0] != EventReportId)
            continue;
        emit mouse.vendorCmd((uint(r[0]) << 24) | (uint(r[1]) << 16) | (uint(r[2]) << 8) | uint(r[3]));
        QCoreApplication::processEvents();
    }
}

void replies(FuzzDrask &f, const uint8_t *data, size_t size)
{
    for (size_t i = 0; i + 10 <= size; i += 10)
        f.rig.sim->setReply(readOf(readCommands[data[i] % std::size(readCommands)]),
                            QByteArray(reinterpret_cast<const char *>(data + i + 1), 9));
    Drask &mouse = *f.rig.device;
    const quint8 p = mouse.currentProfileIndex();
    (void)mouse.readFirmwareVersion();
    (void)mouse.readActiveProfile();
    (void)mouse.readSensorOptions();
    (void)mouse.readDpiLevel(p);
    (void)mouse.readLedColor(p);
    (void)mouse.readLedMode(p);
    (void)mouse.readProfileBlock(p);
    (void)mouse.readDpiTable(p);
    (void)mouse.readDpiTableXY(p);
    (void)mouse.readKeyBlock(p);
    (void)mouse.readMacroSlot(p, 0);
    (void)mouse.readGroupMacroSlot(p, 1);
    (void)mouse.readStatistics();
    (void)mouse.readLongStatistics();
    (void)mouse.readStorageBlock(0);
    (void)mouse.readBackupStamp();
    mouse.closeCommandInterface();
    if (DraskProfile *profile = mouse.currentProfile()) {
        profile->readFromDevice();
        (void)profile->refreshDpiLevel();
        fuzzCheck(quint8(profile->image().at(DraskProfile::Image::DpiLevel)) < DraskProfile::DpiLevels,
                  "the DPI level stays in the table");
    }
    f.rig.sim->clearReplies();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzDrask &f = FuzzDrask::of(models[(data[0] >> 1) % std::size(models)]);
    if (data[0] & 1) {
        replies(f, data + 1, size - 1);
    } else {
        events(*f.rig.device, data + 1, size - 1);
        // What the events make the device object send (a storage block, a profile switch)
        // follows the protocol; the replies above come from the input, so the mouse's view of
        // them is not checked.
        fuzzCheck(f.rig.sim->protocolErrors().isEmpty(), "the mouse saw nothing wrong after events");
    }
    Drask &mouse = *f.rig.device;
    fuzzCheck(mouse.profiles().isEmpty() || mouse.currentProfileIndex() < mouse.profiles().size(),
              "the current profile is one of the mouse's");
    f.forget();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        // Profile, DPI level, cursor X and Y, keys, wheel, launch, text macro.
        fuzzHex("00 06 08 00 02 06 07 00 03 06 0b 01 10 06 0c 01 20 06 14 01 00 06 14 00 00 06 15 00 ff"),
        fuzzHex("02 06 00 01 00 06 00 00 fe 06 03 e9 00 06 09 00 01 06 11 00 00 06 11 00 00"),
        fuzzHex("04 06 0b 80 00 06 0c 81 01 06 07 00 09 06 08 00 ff"),
        fuzzHex("06 06 14 ff 00 06 14 01 00 06 14 01 00 06 14 00 00"),
        // Replies: firmware, active profile, DPI level and table.
        fuzzHex("01 00 80 01 05 00 00 00 00 00 02 82 09 00 00 00 00 00 00 06 8b 01 09 00 00 00 00 00"),
        fuzzHex("03 06 8b 01 00 00 00 00 00 00 0a 91 01 ff 00 00 00 00 00 0c 93 00 00 ff ff 00 00 00"),
        fuzzHex("05 0d 94 ff ff ff ff ff ff ff 0e 96 00 ff 00 00 00 00 00 0f 97 ff ff ff ff ff ff ff"),
    };
}
