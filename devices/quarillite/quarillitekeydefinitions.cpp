// A key's definition in a profile: the one key table, the profile's define keys and its
// two-layer entries, and the writes that keep the keyboard in step.
#include "devices/keyboard/keyboardkeynames.h"
#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardpagewindow.h"
#include "devices/keyboard/keyboardprofilesettings.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/tolm/tolmdesign.h"

#include "framework/keynames.h"
#include "framework/macro.h"

#include <QFileInfo>
#include <QSettings>

#include <cstring>

using namespace Keyboard::KeyTables;
using namespace Qt::StringLiterals;

namespace {

const uchar NoDefinition[DefinitionSize] = {0, 0, 0, 0};

} // namespace

// --- QuarilLite ---

const Shape &QuarilLite::keyShape()
{
    static const Shape shape{KeyTableEntries, QuarilLiteProfile::DefineKeysSize / DefinitionSize,
                             QuarilLiteProfile::SecondKeysSize / DefinitionSize, 32};
    return shape;
}

uchar *QuarilLite::keyEntry(int key)
{
    return key >= 0 && key < KeyTableEntries ? reinterpret_cast<uchar *>(keys.data()) + key * DefinitionSize
                                             : nullptr;
}

bool QuarilLite::writeKeyTable()
{
    const bool written = commandLink->write(QuarilLiteCommands::writeKeyTable(), keys);
    closeCommandInterface();
    return written;
}

QList<int> QuarilLite::usedDefineKeys() const
{
    return Keyboard::KeyTables::usedDefineKeys(keyShape(), reinterpret_cast<const uchar *>(keys.constData()));
}

// --- QuarilLiteProfile ---

uchar *QuarilLiteProfile::entry(int table, int index)
{
    switch (table) {
    case Place::KeyTable: return owner->keyEntry(index);
    case Place::DefineKeys: return reinterpret_cast<uchar *>(defineKeys.data()) + index * DefinitionSize;
    case Place::LayerEntries: return reinterpret_cast<uchar *>(secondKeys.data()) + index * DefinitionSize;
    default: return nullptr;
    }
}

const uchar *QuarilLiteProfile::keyDefinition(int key, QStringList *arguments, bool secondLayer)
{
    if (arguments)
        *arguments = key >= 0 && key < QuarilLite::KeyTableEntries ? keyArguments(uchar(key)) : QStringList();
    const Place place = locate(QuarilLite::keyShape(), reinterpret_cast<const uchar *>(owner->keys.constData()),
                               key, secondLayer);
    if (const uchar *e = entry(place.table, place.index))
        return e;
    qCWarning(lcQuarilLite) << "key" << key << "has no definition in the tables";
    return NoDefinition;
}

bool QuarilLiteProfile::canTakeDefinition(uchar key, const uchar *definition, bool secondLayer) const
{
    return TolmKeyboard::Design<QuarilLite>::canTakeDefinition(*owner, *this, key, definition, secondLayer);
}

QString QuarilLiteProfile::keptText(uchar key, const uchar *definition, bool secondLayer) const
{
    return TolmKeyboard::Design<QuarilLite>::keptText(*owner, *this, key, definition, secondLayer);
}

QString QuarilLiteProfile::defineKeysFullText()
{
    return TolmKeyboard::Design<QuarilLite>::defineKeysFull();
}

bool QuarilLiteProfile::blockLoaded(int table) const
{
    return table == Place::DefineKeys ? defineKeysLoaded : secondKeysLoaded;
}


bool QuarilLiteProfile::writeDefineKeyBlock()
{
    const bool written = owner->link().write(QuarilLiteCommands::writeDefineKeys(profileNo), defineKeys);
    owner->closeCommandInterface();
    return written;
}

bool QuarilLiteProfile::writeLayerBlock()
{
    const bool written = owner->link().write(QuarilLiteCommands::writeSecondKeys(profileNo), secondKeys);
    owner->closeCommandInterface();
    return written;
}

const uchar *QuarilLiteProfile::setKeyDefinition(uchar key, const uchar *definition, const QStringList *arguments,
                                                 bool secondLayer)
{
    return TolmKeyboard::Design<QuarilLite>::setKeyDefinition(*owner, *this, key, definition, arguments, secondLayer);
}

// --- argument and text lists ---

QStringList QuarilLiteProfile::keyArguments(uchar k) const
{
    return Keyboard::ProfileSettings::readList(*owner->settings(), key("key"_L1, k));
}

void QuarilLiteProfile::setKeyArguments(uchar k, const QStringList &arguments)
{
    Keyboard::ProfileSettings::writeList(*owner->settings(), key("key"_L1, k), arguments);
    owner->syncSettings();
}

QStringList QuarilLiteProfile::macroTexts(uchar m) const
{
    return Keyboard::ProfileSettings::readList(*owner->settings(), key("macro"_L1, m));
}

QString QuarilLiteProfile::macroText(uchar m, uchar i) const
{
    qCDebug(lcQuarilLite) << "macro text" << profileNo << m << i;
    const QStringList texts = macroTexts(m);
    return texts.isEmpty() ? QString() : texts.at(i % texts.size());
}

void QuarilLiteProfile::setMacroTexts(uchar m, const QStringList &texts)
{
    Keyboard::ProfileSettings::writeList(*owner->settings(), key("macro"_L1, m), texts);
    owner->syncSettings();
}

// --- notices and hot key ---

QString QuarilLiteProfile::notifierBase(int k) const
{
    return key("key"_L1, k, "_notifier"_L1);
}

QString QuarilLiteProfile::notifierItem(int k, int item) const
{
    static constexpr QLatin1StringView Items[Keyboard::ProfileSettings::NotifierValues] = {
        "_notifier0"_L1, "_notifier1"_L1, "_notifier2"_L1, "_notifier3"_L1,
        "_notifier4"_L1, "_notifier5"_L1, "_notifier6"_L1};
    return key("key"_L1, k, Items[item]);
}

bool QuarilLiteProfile::storesNotifierFile(int k, int fileItem) const
{
    return !owner->settings()->value(notifierItem(k, fileItem)).toString().isEmpty();
}

QString QuarilLiteProfile::setHotKey(const QString &keySequence)
{
    return Keyboard::ProfileSettings::setHotKey(*owner->settings(), owner->profileCount(), profileNo, keySequence);
}

QVariantList QuarilLiteProfile::notifier(uint k) const
{
    return Keyboard::ProfileSettings::notifier(*owner->settings(), notifierBase(int(k)), owner->appDirPath());
}

void QuarilLiteProfile::setNotifier(uint k, const QVariantList &values)
{
    Keyboard::ProfileSettings::setNotifier(*owner->settings(), notifierBase(int(k)), owner->appDirPath(), values);
    owner->syncSettings();
}

bool QuarilLiteProfile::isSoundNotifierOn(int k)
{
    // Asked at every key press: a key without a sound file is off, with nothing to clear.
    if (!storesNotifierFile(k, Keyboard::ProfileSettings::SoundFileItem))
        return false;
    return Keyboard::ProfileSettings::isNotifierOn(*owner->settings(), notifierBase(k), owner->appDirPath(),
                                                   Keyboard::ProfileSettings::SoundFileItem, 0);
}

bool QuarilLiteProfile::isTimerNotifierOn(int k)
{
    if (!storesNotifierFile(k, Keyboard::ProfileSettings::TimerFileItem))
        return false;
    return Keyboard::ProfileSettings::isNotifierOn(*owner->settings(), notifierBase(k), owner->appDirPath(),
                                                   Keyboard::ProfileSettings::TimerFileItem, 4);
}

QString QuarilLiteProfile::soundNotifierFile(int k) const
{
    return Keyboard::ProfileSettings::notifierFile(*owner->settings(), notifierBase(k), owner->appDirPath(),
                                                   Keyboard::ProfileSettings::SoundFileItem);
}

QString QuarilLiteProfile::timerNotifierFile(int k) const
{
    return Keyboard::ProfileSettings::notifierFile(*owner->settings(), notifierBase(k), owner->appDirPath(),
                                                   Keyboard::ProfileSettings::TimerFileItem);
}

int QuarilLiteProfile::soundNotifierOption(int k) const
{
    return owner->settings()->value(notifierItem(k, 2), 0).toInt();
}

int QuarilLiteProfile::timerNotifierOption(int k) const
{
    return owner->settings()->value(notifierItem(k, 6), 0).toInt();
}

// --- delivered definitions ---

namespace {

// The delivered definition of a key table entry, followed into the delivered define keys and
// second-key entries; nothing for an index outside them.
std::optional<quint32> deliveredDefinition(quint32 entry, bool secondLayer)
{
    if (entry >> 16 == 0x0E03) {
        if (((entry >> 8) & 0xFF) >= uint(QuarilLiteKeys::DefineKeyCount))
            return std::nullopt;
        entry = QuarilLiteKeys::DefaultDefineKey;
    }
    if (entry >> 16 == 0x0E01) {
        const uint m = ((entry >> 8) & 0xFF) + (secondLayer ? 32 : 0);
        if (m >= uint(QuarilLiteKeys::SecondKeyEntries))
            return std::nullopt;
        entry = QuarilLiteKeys::defaultSecondKeys[m];
    } else if (secondLayer) {
        return std::nullopt;
    }
    return entry;
}

} // namespace

const uchar *QuarilLiteProfile::resetKeyDefinition(uint keyNumber, QString *kept)
{
    const bool secondLayer = keyNumber >= uint(QuarilLite::KeyTableEntries);
    const uint k = secondLayer ? keyNumber - QuarilLite::KeyTableEntries : keyNumber;
    if (k >= uint(QuarilLite::KeyTableEntries))
        return nullptr;
    const auto delivered = deliveredDefinition(QuarilLiteKeys::defaultKeyTable[k], secondLayer);
    if (!delivered)
        return nullptr;
    uchar bytes[DefinitionSize];
    QuarilLiteKeys::store(*delivered, bytes);
    const uchar *stored = setKeyDefinition(uchar(k), bytes, nullptr, secondLayer);
    if (!stored && kept)
        *kept = keptText(uchar(k), bytes, secondLayer);
    return stored;
}

bool QuarilLiteProfile::hasNotifier(uint key)
{
    // Both tests run, so that both stored file names are put right.
    const bool sound = isSoundNotifierOn(int(key));
    return isTimerNotifierOn(int(key)) || sound;
}

bool QuarilLiteProfile::isChangedDefineKey(uchar key)
{
    if (key >= QuarilLite::KeyTableEntries)
        return false;
    const uchar *entry = owner->keyEntry(key);
    return entry[0] == 0x0E && entry[1] == 0x03 && !isDefaultDefinition(key);
}

bool QuarilLiteProfile::isDefaultDefinition(uint key)
{
    if (key >= uint(QuarilLite::KeyTableEntries))
        return false;
    const auto delivered = deliveredDefinition(QuarilLiteKeys::defaultKeyTable[key], false);
    return delivered && QuarilLiteKeys::value(keyDefinition(int(key))) == *delivered;
}

// --- QuarilLite: start-up and texts ---

void QuarilLite::foldCommonDefineKeys()
{
    if (!keyTableLoaded)
        return;
    QList<const uchar *> blocks;
    blocks.reserve(profileList.size());
    for (const QuarilLiteProfile *p : std::as_const(profileList)) {
        if (!p->defineKeysLoaded)
            return;
        blocks.append(reinterpret_cast<const uchar *>(p->defineKeys.constData()));
    }
    bool changed = false;
    for (int k = 0; k < KeyTableEntries; ++k) {
        uchar *e = keyEntry(k);
        if (isReference(e, DefineKeyReference) && e[2] < keyShape().defineKeys
            && isCommonDefineKey(blocks, e[2], *memory)) {
            std::memcpy(e, blocks.first() + e[2] * DefinitionSize, DefinitionSize);
            changed = true;
        }
    }
    if (changed)
        writeKeyTable();
}

QString QuarilLite::keyText(uint code) const
{
    return QuarilLiteKeys::keyText(code);
}

bool QuarilLite::hasSecondLayer(int key) const
{
    return key >= 0 && (key + 1) * 4 <= keys.size() && quint8(keys.at(key * 4)) == 0x0E
        && quint8(keys.at(key * 4 + 1)) == 0x01;
}

bool QuarilLite::playsFromArguments(const uchar *definition)
{
    return definition[0] == Keyboard::KeyTables::MacroKind
        || KeyboardPageWindow::carriesKeyNumber(QuarilLiteKeys::value(definition));
}

QString QuarilLite::otherLayerUse(int key, bool second)
{
    QuarilLiteProfile *p = currentProfile();
    if (!p || !hasSecondLayer(key))
        return QString();
    QStringList arguments;
    const uchar *other = p->keyDefinition(key, &arguments, !second);
    if (!other || !playsFromArguments(other))
        return QString();
    const quint32 definition = QuarilLiteKeys::value(other);
    QString text = keyFunctionText(definition, key);
    if (KeyboardPageWindow::carriesKeyNumber(definition) && !arguments.isEmpty() && !arguments.first().isEmpty())
        text += QStringLiteral(" (") + arguments.first() + QLatin1Char(')');
    return text;
}

QString QuarilLite::keyFunctionText(uint code, int keyNumber)
{
    if (code >= 0x0D000100 && code <= 0x0DFFFFFF)
        code &= ~0xFFu;
    const QString named = Keyboard::KeyNames::functionNames("QuarilLite", 0x0F020000).value(code);
    if (!named.isEmpty())
        return named;
    if (code == 0)
        return tr("Disable");
    if (code <= 0x00FFFFFF)
        return keyText(code);
    if (code >> 24 == MacroKind) {
        const int block = int((code >> 8) & 0xFF);
        if (!memory->isBlock(block) || !memory->load(block))
            return tr("Macro");
        const uchar *first = memory->block(block);
        if (Macro::isZoomInMacro(first))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom In");
        if (Macro::isZoomOutMacro(first))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom Out");
        if (Macro::isDownloadMacro(first))
            return tr("KELM Download");
        const QuarilLiteProfile *p = currentProfile();
        const QStringList arguments =
            p && keyNumber >= 0 && keyNumber < KeyTableEntries ? p->keyArguments(uchar(keyNumber)) : QStringList();
        if (arguments.isEmpty())
            return tr("Macro");
        return tr("Macro") + QStringLiteral(": ") + QFileInfo(arguments.first()).baseName();
    }
    return tr("Disable");
}

QString QuarilLite::recordedKeyName(uint msVirtualKeyCode)
{
    // The extra key of ISO layouts.
    if (msVirtualKeyCode == 0xE2)
        return QStringLiteral("Europe2");
    return macroKeyName(msVirtualKeyCode);
}
