// What a Vellin Lite reports: any event reports on the event interface, and any replies and
// data blocks while the device object reads a profile, names its keys and checks its macros.

#include "fuzz/fuzzvellinliterig.h"

#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinlitecommands.h"

namespace {

constexpr quint8 readCommands[] = {0x80, 0x82, 0x83, 0x8B, 0x8C, 0x8D, 0x90, 0x91, 0x92, 0x93};

void events(VellinLite &mouse, const uint8_t *data, size_t size)
{
    // As the event reader passes them on.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const QByteArray report(reinterpret_cast<const char *>(data + i), 4);
        if (const std::optional<uint> v = VellinLiteCommands::eventValue(report)) {
            emit mouse.vendorCmd(*v);
            QCoreApplication::processEvents();
        }
    }
}

void replies(FuzzVellinLite &f, const uint8_t *data, size_t size)
{
    SimVellinLite &sim = *f.rig.sim;
    VellinLite &mouse = *f.rig.device;
    const quint8 p = mouse.currentProfileNo();
    // The data blocks the mouse holds, then malformed 9-byte replies.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    sim.profile(p).keys = bytes.mid(0, 64).leftJustified(64, '\0');
    sim.profile(p).sensorBlock = bytes.mid(64, 24).leftJustified(24, '\0');
    sim.profile(p).dpiCodes = bytes.mid(88, 8).leftJustified(8, '\0');
    sim.setMacroBlock(0, bytes.mid(96, 128));
    sim.setMacroBlock(1, bytes.mid(224, 128));
    for (qsizetype i = 352; i + 10 <= bytes.size(); i += 10)
        sim.setReply(readCommands[quint8(bytes.at(i)) % std::size(readCommands)], bytes.mid(i + 1, 9));
    (void)mouse.readFirmwareVersion();
    (void)mouse.readCurrentProfile();
    (void)mouse.readSensorFlags();
    mouse.closeCommandInterface();
    if (VellinLiteProfile *profile = mouse.currentProfile()) {
        profile->readFromDevice();
        (void)profile->dpiLevel();
        for (int level = 0; level < VellinLiteProfile::DpiLevels; ++level)
            (void)profile->dpiLevelValue(level);
        for (int k = 0; k < VellinLiteProfile::KeyCount; ++k)
            (void)mouse.keyFunctionName(DraskKeys::definitionNumber(profile->keyDefinition(k)), k);
        (void)mouse.keySummaryText();
        (void)mouse.isMacroModified();
        fuzzCheck(profile->dpiLevelField() < VellinLiteProfile::DpiLevels, "the DPI level stays in the table");
    }
    sim.clearReplies();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzVellinLite &f = FuzzVellinLite::instance();
    if (data[0] & 1) {
        replies(f, data + 1, size - 1);
    } else {
        events(*f.rig.device, data + 1, size - 1);
        fuzzCheck(f.rig.sim->protocolErrors().isEmpty(), "the mouse saw nothing wrong after events");
    }
    VellinLite &mouse = *f.rig.device;
    fuzzCheck(mouse.currentProfileNo() < mouse.profiles().size(), "the current profile is one of the mouse's");
    // An on-the-fly recording the input started must not outlive it.
    if (mouse.otfRecordingState() != 0)
        mouse.cancelOtfRecording();
    if (mouse.isRecording())
        mouse.stopMacroRecording(0, false, false);
    f.forget();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("00 06 08 00 02 06 07 00 03 06 0b 00 21 06 0c 01 41"),
        fuzzHex("00 06 09 00 02 06 0d 00 00 06 10 04 00 06 10 00 00 06 00 00 fe"),
        fuzzHex("00 06 00 02 03 06 03 e9 00 06 0b fe ff 06 0c 01 40"),
        QByteArray(1, '\1') + QByteArray::fromHex("0100f0000100f10009800100090003060600000a")
            + QByteArray(400, '\x09'),
    };
}
