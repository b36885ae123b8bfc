// Reading a Korvo R7 RGB profile file and the mouse's event reports of any bytes; a file the
// reader takes goes through the import into a simulated mouse, which afterwards holds only key
// records and lighting values of the model's tables.

#include "devices/korvorgb/korvorgbcommands.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "tests/devices/korvorgb/korvorgbrig.h"

#include "fuzz/fuzzsettings.h"
#include "fuzz/fuzztarget.h"

#include <QDataStream>
#include <QIODevice>

namespace {

FuzzKeptSettings &keptSettings()
{
    static FuzzKeptSettings kept;
    return kept;
}

KorvoRig &rig()
{
    fuzzApplication();
    static KorvoRig r;
    static const bool remembered = (keptSettings().remember(*r.device->settings()), true);
    (void)remembered;
    return r;
}

void importFile(const uint8_t *data, size_t size)
{
    KorvoRig &r = rig();
    KorvoRGBProfile *profile = r.profile(1);
    profile->importFromFile(fuzzFile(QStringLiteral("profile.mv0"), data, size));
    const QByteArray keys = r.sim->keyBlock(1);
    for (int k = 0; k < KorvoRGB::KeyCount; ++k) {
        const auto *e = reinterpret_cast<const quint8 *>(keys.constData()) + 4 * k;
        if (e[0] == 0x09)
            fuzzCheck(e[1] <= 2 && e[3] == 0 && e[2] >= profile->firstMacroBlock()
                          && e[2] < profile->firstMacroBlock() + KorvoRGBProfile::MacroBlocks,
                      "a macro key plays a block of its own profile");
        else
            fuzzCheck(r.device->isKnownKeyDefinition(KorvoRGBCommands::definitionValue(e)),
                      "the mouse holds only key records of the model's table");
    }
    const QByteArray lighting = r.sim->lightingBlock(1);
    fuzzCheck(!ProfileFileChecks::outside(KorvoRGBLightingRanges,
                                          std::array<int, 4>{quint8(lighting.at(1)), quint8(lighting.at(2)),
                                                             quint8(lighting.at(3)), quint8(lighting.at(4))}),
              "the mouse holds only lighting values of the model's table");
    fuzzCheck(r.sim->protocolErrors().isEmpty(), "the mouse accepts every report");
    keptSettings().restore(*r.device->settings());
    r.shell.messages.clear();
    r.shell.calls.clear();
    fuzzDropTimers();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KorvoRGBProfile::isSoundProfileFile(bytes);
    // A sound file stays sound with anything after it cut off or added.
    if (size > 0 && KorvoRGBProfile::isSoundProfileFile(bytes)) {
        fuzzCheck(!KorvoRGBProfile::isSoundProfileFile(bytes.left(bytes.size() - 1)), "a cut file is refused");
        fuzzCheck(!KorvoRGBProfile::isSoundProfileFile(bytes + '\0'), "a longer file is refused");
        importFile(data, size);
    }
    const auto value = KorvoRGBCommands::eventValue(bytes.left(4));
    fuzzCheck(!value || (*value >> 24) == KorvoRGBCommands::EventReportId, "an event carries report id 6");
    QByteArray reply = bytes.left(9);
    const QString version = KorvoRGBCommands::firmwareText(reply);
    fuzzCheck(version.contains(QLatin1Char('.')), "a version has its point");
    return 0;
}

namespace {

// An export file as the program writes it for a profile with factory settings.
QByteArray soundFile()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(0) << qint8(1) << qint8(8);
    const QByteArray blocks(4 + 39 + 128 + 1024, '\0');
    out.writeRawData(blocks.constData(), int(blocks.size()));
    for (int i = 0; i < 16; ++i)
        out << (i == 3 ? QStringList{QStringLiteral("Macro/a.ahk")} : QStringList());
    for (int i = 0; i < 4; ++i)
        out << QString();
    out << qint8(5) << qint8(0) << qint8(5) << qint8(2) << qint8(1) << qint8(3) << qint8(5) << false;
    for (int k = 0; k < 8; ++k)
        out << QVariantList{false, QString(), 0, false, false, QString(), 0};
    for (qint16 dpi : {1600, 2400, 5600, 8200, 10800, 12000})
        out << dpi;
    return bytes;
}

} // namespace

QList<QByteArray> kelmFuzzSeeds()
{
    fuzzCheck(KorvoRGBProfile::isSoundProfileFile(soundFile()), "the seed file is sound");
    // The file with the left button's record, then the LED model, as erased memory reads.
    QByteArray noLeftClick = soundFile();
    noLeftClick.replace(46, 4, QByteArray(4, char(0xFF)));
    QByteArray noLighting = soundFile();
    noLighting.replace(3, 4, QByteArray(4, char(0xFF)));
    return {
        soundFile(),
        noLeftClick,
        noLighting,
        fuzzHex("06 08 00 03"),
        fuzzHex("06 FF 21 00"),
        fuzzHex("00 80 01 0A 00 00 00 00 00"),
        // The head of an export file: marker, stage, stage count, LED model.
        fuzzHex("00 01 08 01 32 05 00"),
    };
}
