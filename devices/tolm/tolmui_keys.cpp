// Key assignment, lighting and keyboard mode slots of the Tolm window.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"
#include "platform/input/desktopinput.h"

#include <QCursor>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <cstring>

namespace {

constexpr int KeyCount = TolmKeys::KeyTableEntries;

} // namespace

QMap<quint32, quint32> TolmUI::buildKeyFunctionCodes()
{
    return functionTable(0x07000000);
}

void TolmUI::selectKey(int key)
{
    TolmProfile *p = currentProfile();
    Tolm *d = tolm();
    if (!p || !d || key < 0 || key >= KeyCount)
        return;
    QStringList arguments;
    const uchar *bytes = p->keyDefinition(key, &arguments);
    const quint32 definition = TolmKeys::value(bytes);
    qCDebug(lcTolm) << "keyCode" << Qt::hex << (carriesKeyNumber(definition) ? (definition & 0xFFFFFF00) : definition);
    const uchar *block = bytes[0] == TolmKeys::MacroKind ? d->macroBlock(bytes[2]) : nullptr;
    showKeyFunction(definition, arguments, block, block ? p->macroRepeatCount(bytes[2]) : 0, d->keyText(definition));
}

void TolmUI::setCurrentProfile(int profileNo)
{
    Tolm *d = tolm();
    if (d && profileNo >= 0 && profileNo < d->profiles().size())
        d->selectProfile(quint8(profileNo));
}

bool TolmUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    TolmProfile *p = currentProfile();
    // The page offers the keyboard's keys only; anything else is beyond the key table.
    if (!p || key < 0 || key >= KeyCount)
        return false;
    bool result = true;
    if (category == 0) {
        QString kept;
        result = p->restoreDefaultKey(uchar(key), &kept);
        selectKey(key);
        if (!result) {
            // The download key's macro says its own failure.
            if (!kept.isEmpty())
                tell(kept);
            refreshCounters();
            return false;
        }
    }
    if (const std::optional<quint32> definition = pageDefinition(category, index, key)) {
        if (*definition == DownloadFunction) {
            result = assignMacro(p, key, QStringLiteral("KelmDownload"), 0, 0);
        } else {
            QStringList texts = argumentTexts(arguments);
            uchar bytes[TolmKeys::DefinitionSize];
            TolmKeys::store(*definition, bytes);
            const uchar *stored = p->setKeyDefinition(uchar(key), bytes, &texts);
            result = stored && std::memcmp(stored, bytes, TolmKeys::DefinitionSize) == 0;
            if (!stored)
                tell(p->keptText(uchar(key), bytes));
        }
    }
    refreshCounters();
    return result;
}

QString TolmUI::keyText(quint32 definition) const
{
    Tolm *d = tolm();
    return d ? d->keyText(definition) : QString();
}

QString TolmUI::assignKeyboardKeys(int keyId, quint32 v)
{
    TolmProfile *p = currentProfile();
    Tolm *d = tolm();
    if (!p || !d)
        return QString();
    uchar bytes[TolmKeys::DefinitionSize];
    TolmKeys::store(v, bytes);
    const uchar *stored = p->setKeyDefinition(uchar(keyId), bytes);
    refreshCounters();
    if (!stored)
        tell(p->keptText(uchar(keyId), bytes));
    return d->keyText(TolmKeys::value(stored ? stored : p->keyDefinition(keyId)));
}

QString TolmUI::getMacroKeyString(int modifiers, int key)
{
    Tolm *d = tolm();
    return d ? d->keyValueName(qtKeyToHidUsage(modifiers, key)) : QString();
}

// --- lighting ---

void TolmUI::setLedModeSpeed(int type, int option)
{
    // The profile sends the command and closes the interface.
    TolmProfile *p = currentProfile();
    if (p)
        tellUnlessTaken(p->setLedMode(uchar(type), uchar(option)),
                        tr("The keyboard did not take the lighting mode: it stays as it was."));
}

std::optional<KeyboardPageWindow::Lighting> TolmUI::lighting(int profileNo) const
{
    const TolmProfile *p = profileNo < 0 ? currentProfile() : profileAt(profileNo);
    if (!p)
        return std::nullopt;
    return Lighting{p->ledMode(), p->ledOption(), 0, p->ledColor()};
}

void TolmUI::writeLedColor(quint8 red, quint8 green, quint8 blue)
{
    TolmProfile *p = currentProfile();
    Tolm *d = tolm();
    if (!p || !d || p->setLedColor(red, green, blue))
        return;
    tellUnlessTaken(false, d->areColoursLoaded()
                               ? tr("The keyboard did not take the colour: the lighting stays as it was.")
                               : tr("The colours could not be read from the keyboard: no colour is changed "
                                    "until they are. Plug the keyboard in again."));
}

// --- keyboard mode ---

uchar TolmUI::getKeyboardMode()
{
    Tolm *d = tolm();
    if (!d)
        return 0;
    // A keyboard that does not answer holds what it last answered or took.
    d->readKeyboardMode();
    d->closeCommandInterface();
    return d->keyboardMode();
}

void TolmUI::setKeyboardMode(uchar mode)
{
    Tolm *d = tolm();
    if (!d)
        return;
    const std::optional<quint8> now = d->readKeyboardMode();
    d->closeCommandInterface();
    // A keyboard that does not answer is not asked to change either.
    if (!now) {
        tell(tr("The keyboard did not answer; its keyboard mode was not changed."));
        return;
    }
    if (*now == mode)
        return;
    const int answer = DeviceShell::instance()->showMessage(
        6,
        tr("This will require %1 to be unplug/replugged-in and may take several seconds. Do you want to continue?")
            .arg(modelWord()),
        tr("Yes"), tr("No"), QString(), 0);
    if (answer == 1)
        return;
    const bool sent = d->writeKeyboardMode(mode);
    d->closeCommandInterface();
    tellUnlessTaken(sent, tr("The keyboard did not take the keyboard mode; it keeps the one it had."));
}
