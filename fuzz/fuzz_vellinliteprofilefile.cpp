// Importing a Vellin Lite profile file of any bytes: a refused file changes nothing, and an
// accepted one never takes another profile's macro block.

#include "fuzz/fuzzvellinliterig.h"

#include "devices/drask/draskmodels.h"
#include "framework/profilefilechecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzVellinLite &f = FuzzVellinLite::instance();
    VellinLiteProfile *profile = f.rig.profile(0);
    VellinLiteProfile *other = f.rig.profile(1);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray image = profile->image();
    const QString name = profile->name();
    const int otherBlock = other->macroBlockOfKey(6);
    const QByteArray otherMacro = otherBlock >= 0 ? f.rig.sim->macroBlock(otherBlock) : QByteArray();
    if (!profile->importProfileData(bytes)) {
        fuzzCheck(profile->image() == image, "a refused file leaves the profile image");
        fuzzCheck(profile->name() == name, "a refused file leaves the profile name");
    } else {
        // Nothing the check table refuses was taken, nor reached the mouse or the desktop.
        const std::array<int, 7> values{profile->cursorSpeed(), int(profile->acceleration()), profile->doubleClickSpeed(),
                                        profile->verticalScrollLines(), profile->pollingRate(), profile->liftOffSetting(),
                                        profile->straightPathCorrection()};
        fuzzCheck(!ProfileFileChecks::outside(DraskModels::SettingsFileRanges, values),
                  "a taken file holds no value the check table refuses");
    }
    if (otherBlock >= 0)
        fuzzCheck(f.rig.sim->macroBlock(otherBlock) == otherMacro, "an import never replaces another profile's macro");
    fuzzCheck(profile->dpiLevelField() < VellinLiteProfile::DpiLevels, "the DPI level stays in the table");
    fuzzCheck(f.rig.sim->protocolErrors().isEmpty(), "the mouse saw nothing it refuses");
    f.forget();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    FuzzVellinLite &f = FuzzVellinLite::instance();
    VellinLiteProfile *profile = f.rig.profile(0);
    f.rig.profile(1)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0);
    profile->setMacroKey(6, QStringLiteral("ZoomOut"), 0, 0);
    profile->setKeyArguments(3, {QStringLiteral("Macro/x.ahk")});
    profile->setMacroTexts(1, {QStringLiteral("hi")});
    profile->setMatchApplication(0, QStringLiteral("game.exe"));
    const QByteArray bytes = profile->exportData();
    return {bytes, bytes.left(bytes.size() / 2)};
}
