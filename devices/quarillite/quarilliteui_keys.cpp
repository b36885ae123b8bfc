// Key assignment, lighting and keyboard slots of the Quaril Lite window.

#include "devices/quarillite/quarilliteui.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/macrotolm.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QSettings>

#include <climits>

namespace {

constexpr int KeyCount = QuarilLite::KeyTableEntries;
constexpr int KeyDefinitionBytes = 4;

} // namespace

QMap<quint32, quint32> QuarilLiteUI::buildKeyFunctionCodes()
{
    // The Lite's own WASD exchange.
    return functionTable(0x0F020000);
}

bool QuarilLiteUI::hasSecondLayer(int key) const
{
    QuarilLite *d = quaril();
    return d && d->hasSecondLayer(key);
}

QString QuarilLiteUI::otherLayerUse(int k, bool second)
{
    QuarilLite *d = quaril();
    return d ? d->otherLayerUse(k, second) : QString();
}

QString QuarilLiteUI::sharedListText(const QString &other) const
{
    return tr("The other layer of this key plays %1 from the key's one list of files, sites and folders: this "
              "layer takes no launch or macro while it does.")
        .arg(other);
}

void QuarilLiteUI::selectKey(int key, int isDoubleKey)
{
    QuarilLiteProfile *p = currentProfile();
    QuarilLite *d = quaril();
    if (!p || !d || key < 0 || key >= KeyCount || (isDoubleKey != 0 && isDoubleKey != 1))
        return;
    // Said as the key is chosen, before the form is filled in.
    if (isDoubleKey == 1 && !hasSecondLayer(key)) {
        tell(tr("This key has no second layer."));
    } else if (const QString other = otherLayerUse(key, isDoubleKey == 1); !other.isEmpty()) {
        tell(sharedListText(other));
    }
    QStringList arguments;
    const uchar *bytes = p->keyDefinition(key, &arguments, isDoubleKey == 1);
    const quint32 definition = QuarilLiteKeys::value(bytes);
    qCDebug(lcQuarilLite) << "keyCode" << Qt::hex << (carriesKeyNumber(definition) ? (definition & 0xFFFFFF00) : definition);
    const uchar *block = nullptr;
    if (bytes[0] == Keyboard::KeyTables::MacroKind && d->macroMemory().load(bytes[2]))
        block = d->macroMemory().block(bytes[2]);
    QString text = d->keyText(definition);
    // The right Windows key plain, which the keyboard's name table leaves without a name.
    if (text.isEmpty() && definition == quint32(RightWinUsage) << 8)
        text = usageName(RightWinUsage);
    showKeyFunction(definition, arguments, block, block ? d->macroRepeatCount(bytes[2]) : 0, text);
}

void QuarilLiteUI::setCurrentProfile(int profileNo)
{
    QuarilLite *d = quaril();
    if (d && d->profile(profileNo))
        d->setCurrentProfile(profileNo);
}

bool QuarilLiteUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    QuarilLiteProfile *p = currentProfile();
    // The page offers the keys and their second layers only.
    if (!p || key < 0 || key >= 2 * SecondLayer)
        return false;
    const bool secondLayer = key >= SecondLayer;
    const int k = secondLayer ? key - SecondLayer : key;
    // A key without a second layer would take the definition on its own layer instead.
    if (secondLayer && !hasSecondLayer(k)) {
        tell(tr("This key has no second layer."));
        return false;
    }
    bool result = true;
    if (category == 0) {
        QString kept;
        result = p->resetKeyDefinition(uint(key), &kept) != nullptr;
        selectKey(k, secondLayer ? 1 : 0);
        if (!result) {
            if (!kept.isEmpty())
                tell(kept);
            refreshCounters();
            return false;
        }
    }
    // A launch names the key itself on either layer: both layers share the key's one list of
    // targets, which the keyboard's event looks up by that number.
    if (const std::optional<quint32> definition = pageDefinition(category, index, k)) {
        uchar bytes[KeyDefinitionBytes];
        QuarilLiteKeys::store(*definition, bytes);
        // Both layers of a key share one list of files, sites and folders: a layer whose other
        // layer plays from it takes nothing that would too, and leaves the list as it is.
        const QString other = otherLayerUse(k, secondLayer);
        const bool takesList = *definition == DownloadFunction || QuarilLite::playsFromArguments(bytes);
        if (takesList && !other.isEmpty()) {
            tell(sharedListText(other));
            refreshCounters();
            return false;
        }
        if (*definition == DownloadFunction) {
            result = downloadKeyAccepted() && p->setMacroKey(k, QStringLiteral("KelmDownload"), 0, 0, secondLayer);
        } else {
            QStringList texts = argumentTexts(arguments);
            result = p->setKeyDefinition(uchar(k), bytes, other.isEmpty() ? &texts : nullptr, secondLayer) != nullptr;
            if (!result)
                tell(p->keptText(uchar(k), bytes, secondLayer));
        }
    }
    refreshCounters();
    return result;
}

bool QuarilLiteUI::downloadKeyAccepted()
{
    // The keyboard plays the macro itself: Win+R, the address and Enter go to whatever window
    // has the focus, which on this desktop need not be a run box.
    const int answer = DeviceShell::instance()->showMessage(
        6,
        tr("The key will press Win+R, type the download address and press Enter into whatever window has the "
           "focus when it is pressed. Assign it?"),
        tr("Assign"), tr("Cancel"), QString(), 0);
    return answer == 0;
}

QString QuarilLiteUI::keyText(quint32 definition) const
{
    QuarilLite *d = quaril();
    return d ? d->keyText(definition) : QString();
}

QString QuarilLiteUI::assignKeyboardKeys(int keyId, quint32 v)
{
    QuarilLiteProfile *p = currentProfile();
    QuarilLite *d = quaril();
    if (!p || !d)
        return QString();
    uchar bytes[KeyDefinitionBytes];
    QuarilLiteKeys::store(v, bytes);
    const uchar *stored = p->setKeyDefinition(uchar(keyId), bytes, nullptr);
    refreshCounters();
    if (!stored)
        tell(p->keptText(uchar(keyId), bytes));
    return stored ? d->keyText(QuarilLiteKeys::value(stored)) : QString();
}

QString QuarilLiteUI::getMacroKeyString(int modifiers, int key)
{
    const quint32 value = qtKeyToHidUsage(modifiers, key);
    const QString text = Macro::tolmKeyName(uchar(value >> 8));
    qCDebug(lcQuarilLite) << "MacroKeyString(" << Qt::hex << value << text;
    return text;
}

void QuarilLiteUI::setMacroKey(int key, QString macroFile, int mode, int arg1, bool isDoubleKey)
{
    QuarilLiteProfile *p = currentProfile();
    if (!p || key < 0 || key >= KeyCount)
        return;
    if (isDoubleKey && !hasSecondLayer(key)) {
        tell(tr("This key has no second layer."));
        return;
    }
    if (const QString other = otherLayerUse(key, isDoubleKey); !other.isEmpty()) {
        tell(sharedListText(other));
        return;
    }
    // The profile tells the user itself why it refused.
    const bool accepted = p->setMacroKey(key, macroFile, mode, arg1, isDoubleKey);
    refreshCounters();
    if (!accepted)
        refreshProfileMenu();
}

void QuarilLiteUI::applyMacros()
{
    QuarilLite *d = quaril();
    const bool taken = !d || d->applyMacros();
    refreshCounters();
    tellUnlessTaken(taken, tr("The keyboard did not take every macro; its keys play the ones it had."));
}

bool QuarilLiteUI::isMacroModified()
{
    QuarilLite *d = quaril();
    return d && d->isMacroModified();
}

// --- lighting ---

void QuarilLiteUI::setLedModeSpeed(int type, int option, int option2)
{
    QuarilLiteProfile *p = currentProfile();
    if (p && !p->setLedModeSpeed(quint8(type), quint8(option), quint8(option2)))
        tellNotTaken();
}

void QuarilLiteUI::tellNotTaken()
{
    // The slots answer nothing the page could show: the user is told here.
    tellUnlessTaken(false, tr("The keyboard did not take the change."));
}

bool QuarilLiteUI::setLightFeedback(int offOrOn)
{
    QuarilLite *d = quaril();
    if (!d)
        return false;
    // The options are read first, whatever the value; options that could not be read are not
    // written back as zeros.
    const auto options = d->readOptions();
    if (offOrOn != 0 && offOrOn != 1) {
        d->closeCommandInterface();
        return false;
    }
    const bool written = options && d->writeOptions((*options)[0], (*options)[1], offOrOn == 1 ? 13 : 9);
    d->closeCommandInterface();
    // The page keeps showing what the keyboard held before.
    if (!written)
        tellNotTaken();
    return written;
}

std::optional<KeyboardPageWindow::Lighting> QuarilLiteUI::lighting(int profileNo) const
{
    const QuarilLiteProfile *p = profileNo < 0 ? currentProfile() : profileAt(profileNo);
    if (!p)
        return std::nullopt;
    return Lighting{p->ledMode(), p->ledOption(), p->ledOption2(), p->ledColor()};
}

void QuarilLiteUI::writeLedColor(quint8 red, quint8 green, quint8 blue)
{
    QuarilLiteProfile *p = currentProfile();
    if (p && !p->setLedColor(red, green, blue))
        tellNotTaken();
}

int QuarilLiteUI::getLedOption2()
{
    return lighting(-1).value_or(Lighting()).option2;
}

// --- keyboard mode, Fn and right Windows ---

uchar QuarilLiteUI::getKeyboardMode()
{
    QuarilLite *d = quaril();
    if (!d)
        return 0;
    const quint8 mode = d->readKeyboardMode();
    d->closeCommandInterface();
    return mode;
}

void QuarilLiteUI::setKeyboardMode(uchar mode)
{
    QuarilLite *d = quaril();
    if (!d || getKeyboardMode() == mode)
        return;
    const int answer = DeviceShell::instance()->showMessage(
        6,
        tr("This will require %1 to be unplug/replugged-in and may take several seconds. Do you want to continue?")
            .arg(modeWord),
        tr("Yes"), tr("No"), QString(), 0);
    if (answer == 1)
        return;
    const bool sent = d->writeKeyboardMode(mode);
    d->closeCommandInterface();
    // Only a keyboard that took the mode starts again in it.
    if (tellUnlessTaken(sent, tr("The keyboard did not take the keyboard mode; it keeps the one it had.")))
        qmlView->call(QStringLiteral("pageKeyAssignments"), "iAmBusy");
}

void QuarilLiteUI::set_Fn_Rwin(bool isFnChanged)
{
    QuarilLite *d = quaril();
    if (!d)
        return;
    // A table never read says nothing of where Fn is, and is never written.
    if (!d->loadKeyTable()) {
        tellUnlessTaken(false, tr("The keys could not be read from the keyboard: the Fn and right Windows keys stay "
                                  "where they are."));
        return;
    }
    // Swapped already as asked: nothing is sent.
    if (isFnChanged == d->isFnRightWinDefault())
        tellUnlessTaken(d->swapFnRightWin(), tr("The keyboard did not take the Fn and right Windows key setting."));
}

bool QuarilLiteUI::get_Fn_Rwin()
{
    QuarilLite *d = quaril();
    // An unread table is not shown as swapped.
    return d && d->loadKeyTable() && !d->isFnRightWinDefault();
}
