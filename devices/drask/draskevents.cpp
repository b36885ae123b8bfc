// What the mouse reports on its event interface, and the key notifiers its buttons start.
#include "devices/drask/drask.h"
#include "devices/drask/draskmodels.h"

#include "devices/drask/draskkeynotices.h"
#include "devices/drask/draskkeys.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/keytimers.h"
#include "platform/input/desktopinput.h"
#include "platform/sound/audioplayer.h"



using DraskCommands::Group;

namespace UsageRecord = DraskCommands::UsageRecord;

namespace {

enum Event : quint8 {
    LaunchEvent = 0,
    ConsumerEvent = 3,
    DpiLevelEvent = 7,
    ProfileEvent = 8,
    SelectTextMacroEvent = 9,
    CursorXEvent = 11,
    CursorYEvent = 12,
    TypeTextEvent = 17,
    KeysEvent = 20,
    WheelEvent = 21,
};

constexpr DraskKeyNotices::EventCodes Events{LaunchEvent,  ConsumerEvent, SelectTextMacroEvent, CursorXEvent,
                                             CursorYEvent, TypeTextEvent, KeysEvent};


} // namespace

void Drask::OnVendorCmd(uint value)
{
    if (putOffWhileAChangeWaits([this, value] { OnVendorCmd(value); }))
        return;
    const quint8 e = quint8((value >> 16) & 0xFF);
    const quint8 a = quint8((value >> 8) & 0xFF);
    const quint8 b = quint8(value & 0xFF);
    DraskProfile *profile = currentProfile();
    if (!profile)
        return;
    DeviceShell *shell = DeviceShell::instance();

    if (DraskKeyNotices::commonEvent(Events, e, a, b, profile, textTyping, cursorMove, [this] { return keySummaryText(); },
                                     [this](quint8 mask) { onKeyEvent(mask); }))
        return;
    switch (e) {
    case DpiLevelEvent: {
        const QByteArray image = profile->image();
        const int level = DraskKeyNotices::eventDpiLevel(b, DraskProfile::DpiLevels, quint8(image.at(DraskProfile::Image::DpiCount)));
        if (level < 0) {
            qCWarning(lcDrask) << "DPI level event" << b << "outside the table - ignored";
            break;
        }
        if (quint8(image.at(DraskProfile::Image::DpiLevel)) == level)
            break;
        profile->setDpiLevelFromMouse(quint8(level));
        const int dpi = group() == Group::C ? int(profile->dpiValueX(level)) : profile->dpiValue(level);
        shell->notifyDpiChange(dpi, level);
        callWindow("refreshProfileMenu");
        break;
    }
    case ProfileEvent:
        if (const quint8 index = quint8(qMin<int>(b, int(profileList.size()) - 1)); index != currentIndex) {
            currentIndex = index;
            activateCurrentProfile();
        }
        break;
    case WheelEvent: {
        const quint32 step = b < 0x80 ? b : 256u - b;
        DraskCommands::putU32(storageBlock, UsageRecord::WheelSteps,
                              DraskCommands::u32(storageBlock, UsageRecord::WheelSteps) + step);
        storageDirty = true;
        break;
    }
    default:
        break;
    }
}

void Drask::onKeyEvent(quint8 mask)
{
    const int held = qPopulationCount(mask);
    if (quint32(held) > DraskCommands::u32(storageBlock, UsageRecord::MostButtonsHeld)) {
        const CommandScope scope(this);
        // Compared with the mouse's own record, never with a copy it did not give.
        if (storageReadable() && quint32(held) > DraskCommands::u32(storageBlock, UsageRecord::MostButtonsHeld)) {
            DraskCommands::putU32(storageBlock, UsageRecord::MostButtonsHeld, quint32(held));
            writeStorageBlock(0, storageBlock);
            storageDirty = false;
        }
    }

    keys.mask<DraskProfile>(mask, [this] { return currentProfile(); }, [this](DraskProfile *p, int k) {
        otf->keyPressed(p->number(), k, DraskKeys::definitionNumber(p->keyDefinition(k)), k == 3 && model.cancelsOtfOnKey3);
    });
}

bool Drask::startTimerNotifier(int key)
{
    return keys.startTimer(currentProfile(), key);
}

// The model's side-key labels carry their own colons.
QString Drask::keySummaryText() const
{
    return DraskKeyNotices::keySummary(currentIndex, currentProfile(), {tr("Left"), tr("Right"), tr("Middle"), QString()}, model.sideKeys,
                                       [this](uint d, int k) { return keyDefinitionText(d, k); });
}
