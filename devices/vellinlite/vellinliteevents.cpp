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
    if (putOffWhileAChangeWaits([this, value] { OnVendorCmd(value); }))
        return;
    const quint8 b1 = quint8((value >> 16) & 0xFF);
    const quint8 b2 = quint8((value >> 8) & 0xFF);
    const quint8 b3 = quint8(value & 0xFF);
    VellinLiteProfile *profile = currentProfile();
    if (!profile)
        return;
    DeviceShell *shell = DeviceShell::instance();

    // Events 13 and 16 are the Vellin Lite's next-text and key-mask codes.
    static constexpr DraskKeyNotices::EventCodes Events{KeyFunctionEvent, ConsumerEvent, SelectTextEvent, CursorXEvent,
                                                        CursorYEvent,     NextTextEvent, KeyMaskEvent};
    if (DraskKeyNotices::commonEvent(Events, b1, b2, b3, profile, textTyping, pendingCursor,
                                     [this] { return keySummaryText(); }, [this](quint8 mask) { onKeyMask(mask); }))
        return;
    if (b1 == DpiLevelEvent) {
        const int level = DraskKeyNotices::eventDpiLevel(b3, VellinLiteProfile::DpiLevels, quint8(profile->image().at(VellinLiteProfile::Image::DpiCount)));
        if (level < 0 || profile->dpiLevelField() == level)
            return;
        profile->setDpiLevelFromMouse(quint8(level));
        shell->notifyDpiChange(int(profile->dpiLevelValue(level)), level);
        if (window)
            window->refreshProfileMenu();
    } else if (b1 == ProfileEvent) {
        if (const quint8 n = quint8(qMin<int>(b3, int(profileList.size()) - 1)); n != currentNo) {
            currentNo = n;
            activateCurrentProfile();
        }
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
