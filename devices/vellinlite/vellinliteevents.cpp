// What the mouse reports on its event interface, and the key notifiers its buttons start.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeynotices.h"
#include "devices/drask/draskkeys.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "devices/vellinlite/vellinliteui.h"
#include "framework/deviceshell.h"
#include "framework/keytimers.h"


using namespace VellinLiteCommands;

void VellinLite::OnVendorCmd(uint value)
{
    const quint8 b1 = quint8((value >> 16) & 0xFF);
    const quint8 b2 = quint8((value >> 8) & 0xFF);
    const quint8 b3 = quint8(value & 0xFF);
    VellinLiteProfile *profile = currentProfile();
    if (!profile)
        return;
    DeviceShell *shell = DeviceShell::instance();

    switch (b1) {
    case KeyFunctionEvent:
        // Action 0xFA is the on-the-fly recording, which the key mask drives.
        DraskKeyNotices::keyFunction(b2, b3, profile, [this] { return keySummaryText(); });
        break;
    case ConsumerEvent:
        Keyboard::VendorEvents::notifyVolume(b2);
        break;
    case DpiLevelEvent: {
        if (b3 < 1 || b3 > VellinLiteProfile::DpiLevels) {
            qCDebug(lcVellinLite) << "DPI level event" << b3 << "outside the table - ignored";
            break;
        }
        const int level = b3 - 1;
        const uint dpi = profile->dpiLevelValue(level);
        if (profile->dpiLevelField() == level)
            break;
        profile->setDpiLevelFromMouse(quint8(level));
        shell->notifyDpiChange(int(dpi), level);
        if (window)
            window->refreshProfileMenu();
        break;
    }
    case ProfileEvent: {
        const quint8 n = quint8(qMin<int>(b3, int(profileList.size()) - 1));
        if (n == currentNo)
            break;
        currentNo = n;
        activateCurrentProfile();
        break;
    }
    case SelectTextEvent:
        textTyping.select(b3);
        break;
    case CursorXEvent:
    case CursorYEvent:
        pendingCursor.take(b1 == CursorYEvent, b2, b3);
        break;
    case NextTextEvent:
        textTyping.typeNext(*profile);
        break;
    case KeyMaskEvent:
        if (b2 != 0)
            onKeyMask(b2);
        break;
    default:
        break;
    }
}

void VellinLite::onKeyMask(quint8 mask)
{
    const bool quick = DraskKeyNotices::pressedQuickly(keyPressTimer);

    for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
        if (!(mask & (1u << k)))
            continue;
        VellinLiteProfile *profile = currentProfile();
        if (!profile)
            return;
        otf->keyPressed(profile->number(), k, DraskKeys::definitionNumber(profile->keyDefinition(k)), false);

        DraskKeyNotices::keyPressed(k, quick, previousKeyMask, currentProfile(), *keyTimers, keySoundPlayers);
    }
    previousKeyMask = mask;
}

bool VellinLite::startTimerNotifier(int key)
{
    return DraskKeyNotices::startTimer(*keyTimers, currentProfile(), key);
}

bool VellinLite::stopTimerNotifier(int key)
{
    return keyTimers->stopRepeating(key);
}

bool VellinLite::isTimerNotifierRunning(int key) const
{
    return keyTimers->isRunning(key);
}

QString VellinLite::keySummaryText() const
{
    VellinLiteProfile *profile = currentProfile();
    if (!profile)
        return QString();
    return DraskKeyNotices::keySummary(currentNo, profile->name(),
                                       {tr("Left"), tr("Right"), tr("Middle"), QStringLiteral(":")}, model.sideKeys,
                                       [&](int k) {
        return keyFunctionName(DraskKeys::definitionNumber(profile->keyDefinition(k)), k);
    });
}
