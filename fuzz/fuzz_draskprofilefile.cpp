// Importing a Drask profile file of any bytes (read from memory, as the file reader reads them):
// a refused file changes nothing.

#include "fuzz/fuzzdraskrig.h"

#include "devices/drask/draskkeys.h"
#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"
#include "framework/profilefilechecks.h"

#include <QDir>
#include <QFile>

namespace {

constexpr quint16 models[] = {0xB401, 0xB404, 0xB406};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzDrask &f = FuzzDrask::of(models[data[0] % std::size(models)]);
    DraskProfile *profile = f.rig.profile(0);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QByteArray image = profile->image();
    const QString name = profile->name();
    QList<QByteArray> slotsBefore;
    for (int s = 0; s < DraskProfile::MacroSlots; ++s)
        slotsBefore << profile->macroSlot(s);
    if (!profile->importFromData(bytes, QStringLiteral("profile.") + f.rig.device->shortName())) {
        fuzzCheck(profile->image() == image, "a refused file leaves the profile image");
        fuzzCheck(profile->name() == name, "a refused file leaves the profile name");
        for (int s = 0; s < DraskProfile::MacroSlots; ++s)
            fuzzCheck(profile->macroSlot(s) == slotsBefore.at(s), "a refused file leaves the macro slotsBefore");
    } else {
        // Nothing the check table refuses was taken, nor reached the mouse.
        const std::array<int, 7> values{profile->cursorSpeed(), int(profile->acceleration()), profile->doubleClickSpeed(),
                                        profile->verticalScrollLines(), profile->pollingRate(), profile->liftOffSetting(),
                                        profile->straightPathCorrection()};
        fuzzCheck(!ProfileFileChecks::outside(DraskModels::SettingsFileRanges, values),
                  "a taken file holds no value the check table refuses");
        const SimDrask::Profile &held = f.rig.sim->profile(0);
        const uint records = uint(f.rig.device->sizes().macroSlotBytes - 2);
        for (int k = 0; k < DraskProfile::KeyCount && records > 0; ++k) {
            const int slot = quint8(held.keys.at(4 * k + 2));
            if (quint8(held.keys.at(4 * k)) != DraskKeys::MacroKey || slot < 1 || slot > DraskProfile::MacroSlots)
                continue;
            const QByteArray &m = held.macros[size_t(slot - 1)];
            fuzzCheck(m.size() < 2 || Drask::isBuiltInMacro(m)
                          || Macro::draskMacroLength(reinterpret_cast<const uchar *>(m.constData()) + 2,
                                                     qMin(records, uint(m.size() - 2))) <= qMin(records, uint(m.size() - 2)),
                      "every macro a key of the mouse plays ends within its slot");
        }
    }
    fuzzCheck(f.rig.sim->protocolErrors().isEmpty(), "the mouse saw nothing it refuses");
    fuzzCheck(quint8(profile->image().at(DraskProfile::Image::DpiLevel)) < DraskProfile::DpiLevels,
              "the DPI level stays in the table");
    f.forget();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    QList<QByteArray> seeds;
    for (size_t m = 0; m < std::size(models); ++m) {
        FuzzDrask &f = FuzzDrask::of(models[m]);
        DraskProfile *profile = f.rig.profile(0);
        profile->setKeyArguments(3, {QStringLiteral("Macro/x.ahk")});
        profile->setMacroTexts(1, {QStringLiteral("hi")});
        profile->setMatchApplication(0, QStringLiteral("game.exe"));
        const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.") + f.rig.device->shortName());
        fuzzCheck(profile->exportToFile(path), "a profile can be exported");
        QFile file(path);
        fuzzCheck(file.open(QIODevice::ReadOnly), "the exported profile can be read");
        const QByteArray bytes = file.readAll();
        seeds << QByteArray(1, char(m)) + bytes;
        seeds << QByteArray(1, char(m)) + bytes.left(bytes.size() / 2);
    }
    return seeds;
}
