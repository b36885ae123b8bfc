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
    keys.mask<VellinLiteProfile>(mask, [this] { return currentProfile(); }, [this](VellinLiteProfile *p, int k) {
        otf->keyPressed(p->number(), k, DraskKeys::definitionNumber(p->keyDefinition(k)), false);
    });
}

bool VellinLite::startTimerNotifier(int key)
{
    return keys.startTimer(currentProfile(), key);
}

QString VellinLite::keySummaryText() const
{
    return DraskKeyNotices::keySummary(currentNo, currentProfile(), {tr("Left"), tr("Right"), tr("Middle"), QStringLiteral(":")}, model.sideKeys,
                                       [this](uint d, int k) { return keyFunctionName(d, k); });
}
