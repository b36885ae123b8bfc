// On-the-fly recording is the Drask design's; the mouse gives it its LED patterns and keys.
#include "devices/vellinlite/vellinlite.h"

#include "devices/vellinlite/vellinliteprofile.h"
#include "devices/vellinlite/vellinliteui.h"
#include "framework/programfolder.h"

using VellinLiteCommands::LedPattern;

void VellinLite::otfLed(Led led)
{
    static constexpr LedPattern Patterns[] = {LedPattern::Recording, LedPattern::WaitingForKey, LedPattern::Assigned,
                                              LedPattern::Cancelled};
    sendLedPattern(Patterns[int(led)]);
}

QByteArray VellinLite::otfUserKeys(int number) const
{
    const VellinLiteProfile *p = profile(number);
    return p ? p->image().mid(VellinLiteProfile::Image::Keys, 4 * VellinLiteProfile::UserKeyCount) : QByteArray();
}

bool VellinLite::otfSetUserKeys(int number, const QByteArray &keys)
{
    VellinLiteProfile *p = profile(number);
    return p && p->setUserKeyDefinitions(keys);
}

bool VellinLite::otfAssign(int number, int key, const QString &macroPath)
{
    VellinLiteProfile *p = profile(number);
    return p && p->setMacroKey(key, macroPath, 0, 0);
}

void VellinLite::otfTell(bool taken, const QString &text)
{
    if (window)
        window->tellUnlessTaken(taken, text);
}

void VellinLite::otfRefreshWindow()
{
    if (window)
        window->refreshProfileMenu();
}

// Named by the device's clock, which tests fix.
QString VellinLite::otfMacroPath() const
{
    return ProgramFolder::filePath(macroFolder() + QLatin1Char('/') + timeStampedName(QStringLiteral("OTF_")));
}
