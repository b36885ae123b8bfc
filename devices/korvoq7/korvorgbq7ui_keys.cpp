// Profile, key-definition, notifier and macro slots of the Korvo Q7 RGB window.
#include "devices/korvoq7/korvorgbq7ui.h"

#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "framework/deviceshell.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"
#include "libs/korvoq7/ketrel.h"
#include "platform/input/desktopinput.h"

#include <QCursor>
#include <QFileInfo>

namespace {

using KeyDefinition = KorvoRGBQ7Profile::KeyDefinition;
constexpr int UserKeys = KorvoRGBQ7::UserKeys;

void addCategory(QMap<uint, int> &map, int category, std::initializer_list<uint> codes)
{
    int index = 0;
    for (uint code : codes)
        map.insert(code, category << 8 | index++);
}

// A launch function (06 00 n k, n 1..4) carries its key in byte 3.
bool isLaunchFunction(const KeyDefinition &d)
{
    return d[0] == 0x06 && d[1] == 0 && d[2] != 0;
}

} // namespace

QMap<uint, int> KorvoRGBQ7UI::initKeyDefinitionMap()
{
    QMap<uint, int> map;
    addCategory(map, 1, {0x00000000});
    addCategory(map, 3, {0x08000000, 0x08000100, 0x08000200, 0x0800FF01, 0x0800FF02, 0x0800FF03, 0x0800FF04,
                         0x0800FF05});
    addCategory(map, 4, {0x07000000, 0x07000100, 0x07000200});
    addCategory(map, 5, {0x0B000000, 0x0B000100, 0x0B000200, 0x0B000300, 0x0B000400});
    // The multi-click entries in the form the mouse reads them back in (byte 2 = 0x18), so a
    // stored double or triple click shows as what it is.
    addCategory(map, 6, {0x0100F000, 0x0100F100, 0x0100F200, 0x0AF01802, 0x0AF01803, 0x0AF01804, 0x0100F400,
                         0x0100F300, 0x0100F700, 0x0100F800, 0x0100F500, 0x0100F600});
    addCategory(map, 8, {0x06000100, 0x06000200, 0x06000300});
    addCategory(map, 9, {0x060000FC, 0x06000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                         0x0300EA00, 0x0300E200});
    addCategory(map, 10, {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401});
    addCategory(map, 11, {0x00011300, 0x00003E00, 0x00023E00, 0x00042B00, 0x00052B00, 0x00004B00, 0x00004E00});
    addCategory(map, 12, {0x060000FD, 0x00044B00, 0x00044E00});
    addCategory(map, 13, {0x08000300, 0x08000400, 0x08000500});
    addCategory(map, 14, {0x060000FE});
    addCategory(map, 15, {0x060000FF});
    return map;
}

// --- profiles ---

std::unique_ptr<PageProfile> KorvoRGBQ7UI::pageProfile(int profileNo) const
{
    return PageProfileOf<KorvoRGBQ7Profile, &KorvoRGBQ7Profile::isDefaultKeyDefinition>::of(
        profileNo < 0 ? currentProfile() : profileAt(profileNo));
}

int KorvoRGBQ7UI::pageKeyCount() const
{
    return UserKeys;
}

std::unique_ptr<PointerProfile> KorvoRGBQ7UI::pointerProfile() const
{
    return PointerProfileOf<KorvoRGBQ7Profile>::of(currentProfile());
}

int KorvoRGBQ7UI::currentProfileNumber() const
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->currentProfileIndex() : -1;
}

bool KorvoRGBQ7UI::importProfileFile(int profileNo, const QString &path)
{
    KorvoRGBQ7Profile *p = profileAt(profileNo);
    return p && p->importProfile(path);
}

bool KorvoRGBQ7UI::exportProfileFile(int profileNo, const QString &path)
{
    KorvoRGBQ7Profile *p = profileAt(profileNo);
    return p && p->exportProfile(path);
}

QString KorvoRGBQ7UI::exportRefusal(int)
{
    // A mouse not read at start is asked again first.
    KorvoRGBQ7 *d = korvo();
    const Ketrel *k = d ? d->libraryForChange() : nullptr;
    return k && !k->blocksLoaded() ? mouseNotReadForExport() : QString();
}

void KorvoRGBQ7UI::applyProfile() {}

void KorvoRGBQ7UI::setCurrentProfile(int profileNo)
{
    if (KorvoRGBQ7 *d = korvo())
        d->setCurrentProfile(profileNo);
}

bool KorvoRGBQ7UI::profileReset(uchar profileNo)
{
    KorvoRGBQ7Profile *p = profileAt(profileNo);
    if (!p)
        return false;
    const bool taken = p->reset();
    if (p->isCurrent())
        refreshProfileMenu();
    if (!taken)
        tell(tr("The mouse did not take the reset: %1 is not back to its defaults.").arg(p->name()));
    return taken;
}

// The library keeps the profile hot keys itself: it, not the desktop's registry, pauses them.
void KorvoRGBQ7UI::startSettingProfileHotKey()
{
    if (KorvoRGBQ7 *d = korvo())
        d->suspendProfileHotKeys();
}

void KorvoRGBQ7UI::endSettingProfileHotKey()
{
    if (KorvoRGBQ7 *d = korvo())
        d->resumeProfileHotKeys();
}

// --- keys ---

void KorvoRGBQ7UI::selectKey(int keyId)
{
    KorvoRGBQ7 *d = korvo();
    KorvoRGBQ7Profile *p = currentProfile();
    // The pages offer keys 0..7 only.
    if (!d || !p || keyId < 0 || keyId >= UserKeys)
        return;
    QStringList arguments;
    KeyDefinition def = p->keyDefinition(keyId, &arguments);
    if (isLaunchFunction(def))
        def[3] = 0;
    const uint code = KorvoRGBQ7Profile::code(def);
    int category = 1;
    int index = 0;
    // A key typed on the page keeps its text: it reads back as typed, not as the function of
    // the same bytes (F5 alone is also "PPT: Play").
    const QString typed = def[0] == 0 && code != 0 ? d->keyCombinationText(code) : QString();
    if (!typed.isEmpty() && arguments == QStringList{typed}) {
        category = KeyTextCategory;
    } else if (definitionMap.contains(code)) {
        category = definitionMap.value(code) >> 8;
        index = definitionMap.value(code) & 0xFF;
    } else if (def[0] == 0x09) {
        category = MacroCategory;
        const QString path = arguments.isEmpty() ? QString() : ProgramFolder::path() + QLatin1Char('/') + arguments.first();
        if (arguments.isEmpty())
            arguments.append(QString());
        const QFileInfo file(path);
        arguments[0] = file.completeBaseName();
        arguments.append(file.absolutePath());
        if (def[1] == 0)
            arguments << QStringLiteral("0");
        else if (def[1] == 1)
            arguments << QStringLiteral("1") << QString::number(def[3]);
        else
            arguments << QString::number(def[1]);
    } else {
        const QString text = d->keyCombinationText(code);
        if (!text.isEmpty()) {
            category = KeyTextCategory;
            arguments = QStringList{text};
        }
    }
    const QVariantList args{category, index, arguments};
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", args);
    qmlView->call(QStringLiteral("pageMouseFunction"), "setKeyDefinition", args);
    sendLeftButtonCount();
}

bool KorvoRGBQ7UI::setKeyDefinition(int keyId, int category, int index, QVariantList arguments)
{
    KorvoRGBQ7Profile *p = currentProfile();
    if (!p || keyId < 0 || keyId >= UserKeys)
        return true;
    // In the words for an unread mouse when it is one (known only after the attempt).
    const auto refused = [this] {
        const QString text = tr("The mouse did not take the key's new function.");
        return tellUnlessTaken(false, korvo() ? korvo()->refusalWords(text) : text);
    };
    if (category == 0) {
        const bool taken = p->resetKeyDefinition(keyId);
        selectKey(keyId);
        if (!taken)
            return refused();
    }
    const QList<uint> found = definitionMap.keys(category * 256 + index);
    if (found.size() == 1) {
        KeyDefinition def = KorvoRGBQ7Profile::definitionOf(found.first());
        if (isLaunchFunction(def))
            def[3] = uchar(keyId);
        QStringList texts;
        for (const QVariant &a : std::as_const(arguments))
            texts.append(a.toString());
        // The answer of the send that carried the change, not a later one's.
        bool taken = false;
        p->setKeyDefinition(keyId, def, &texts, QString(), &taken);
        if (!taken)
            return refused();
    }
    sendLeftButtonCount();
    return true;
}

QString KorvoRGBQ7UI::setKeyboardKeys(int keyId, int modifiers, int key)
{
    KorvoRGBQ7 *d = korvo();
    KorvoRGBQ7Profile *p = currentProfile();
    const uint code = qtKeyToHidUsage(modifiers, key);
    if (!d || !p || code == 0 || keyId < 0 || keyId >= UserKeys)
        return QString();
    // The typed text goes with the key, which then reads back as typed.
    const QStringList typed{d->keyCombinationText(code)};
    const KeyDefinition stored = p->setKeyDefinition(keyId, KorvoRGBQ7Profile::definitionOf(code), &typed, QString());
    return d->keyCombinationText(KorvoRGBQ7Profile::code(stored));
}

QString KorvoRGBQ7UI::getKeyboardKeysString(int modifiers, int key)
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->keyCombinationText(qtKeyToHidUsage(modifiers, key)) : QString();
}

QString KorvoRGBQ7UI::getMacroKeyString(int modifiers, int key)
{
    return Macro::draskKeyName(uchar((qtKeyToHidUsage(modifiers, key) >> 8) & 0xFF));
}

// --- timers ---

QVariantList KorvoRGBQ7UI::loadTimer(QString fileName)
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->parseTimerFile(fileName) : panes->loadTimer(fileName);
}

// --- macros ---

bool KorvoRGBQ7UI::setMacroKey(int keyId, QString macroFile, int mode, int arg1)
{
    KorvoRGBQ7 *d = korvo();
    KorvoRGBQ7Profile *p = currentProfile();
    if (!d || !p || keyId < 0 || keyId >= UserKeys)
        return false;
    // The mouse has eight macro slots for all its profiles.
    if (d->macroKeyCount() >= 8) {
        refreshProfileMenu();
        return false;
    }
    const int failed = d->failedWrites();
    const bool result = p->setMacroKey(keyId, macroFile, mode, arg1);
    if (!result)
        refreshProfileMenu();
    if (!result && d->failedWrites() != failed)
        tell(d->refusalWords(tr("The mouse did not take the macro; the key keeps its function.")));
    return result;
}

bool KorvoRGBQ7UI::startRecording()
{
    KorvoRGBQ7 *d = korvo();
    return d && d->startMacroRecording();
}

QStringList KorvoRGBQ7UI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    KorvoRGBQ7 *d = korvo();
    if (!d)
        return {};
    return stop ? d->stopMacroRecording(option, ignoreMouse, true) : d->macroRecordLines(option, ignoreMouse, false);
}

void KorvoRGBQ7UI::applyMacros()
{
    if (KorvoRGBQ7 *d = korvo()) {
        d->refreshMacros();
        tellUnlessTaken(!isMacroModified(), tr("The mouse did not take every macro; its keys play the ones it had."));
    }
}

bool KorvoRGBQ7UI::isMacroModified()
{
    KorvoRGBQ7 *d = korvo();
    return d && d->macrosModified();
}
