#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmdesign.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/macro.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

using namespace TolmKeys;
using TolmCommands::MacroBlockSize;

namespace {

// Numbers of the internal alerts, one per table bound.
enum AlertLine {
    KeyBeyondTable = 719,
    DefineKeyBeyondTable = 728,
    ProfileKeyBeyondTable = 735,
    SetKeyBeyondTable = 747,
    SetDefineKeyBeyondTable = 759,
    SetProfileKeyBeyondTable = 800,
    DefaultDefineKeyBeyondTable = 880,
    DefaultProfileKeyBeyondTable = 886,
    DefaultMacroBeyondArea = 976,
    DefaultKeyBeyondTable = 983,
    FactoryDefineKeyBeyondTable = 989,
    FactoryProfileKeyBeyondTable = 995,
    MacroBeyondArea = 2533,
};

constexpr int DownloadKey = 14;
constexpr quint32 LaunchFirst = 0x0D000100;
constexpr quint32 LaunchLast = 0x0DFFFFFF;

bool isReference(const uchar *e, quint8 subKind)
{
    return e[0] == ReferenceKind && e[1] == subKind;
}

} // namespace

// --- TolmProfile ---

const uchar *TolmProfile::keyDefinition(int key, QStringList *arguments)
{
    if (key < 0 || key >= KeyTableEntries) {
        owner->alert(KeyBeyondTable);
        return outOfRange.data();
    }
    if (arguments)
        *arguments = keyArguments(uchar(key));
    const uchar *e = owner->keyTable() + key * DefinitionSize;
    if (isReference(e, DefineKeyReference)) {
        if (e[2] >= DefineKeyCount) {
            owner->alert(DefineKeyBeyondTable);
            return e;
        }
        return defineKeyTable.data() + e[2] * DefinitionSize;
    }
    if (isReference(e, ProfileKeyReference)) {
        if (e[2] >= ProfileKeyEntries) {
            owner->alert(ProfileKeyBeyondTable);
            return e;
        }
        return profileKeys.data() + e[2] * DefinitionSize;
    }
    return e;
}

bool TolmProfile::isDefaultKey(int key)
{
    const uchar *current = keyDefinition(key);
    if (key == DownloadKey) {
        if (current[0] != MacroKind)
            return false;
        // The block as the keyboard holds it: one not read yet is no download macro.
        const uchar *block = owner->loadedMacroBlock(current[2]);
        if (!block) {
            owner->alert(DefaultMacroBeyondArea);
            return false;
        }
        return Macro::isDownloadMacro(block);
    }
    if (key < 0 || key >= KeyTableEntries) {
        owner->alert(DefaultKeyBeyondTable);
        return false;
    }
    quint32 factory = defaultKeyTable[size_t(key)];
    if (factory >> 16 == 0x0E03) {
        const uint n = (factory >> 8) & 0xFF;
        if (n >= uint(DefineKeyCount)) {
            owner->alert(FactoryDefineKeyBeyondTable);
            return false;
        }
        factory = defaultDefineKeys[n];
    }
    if (factory >> 16 == 0x0E01) {
        const uint n = (factory >> 8) & 0xFF;
        if (n >= uint(ProfileKeyEntries)) {
            owner->alert(FactoryProfileKeyBeyondTable);
            return false;
        }
        factory = defaultProfileKeyTable[n];
    }
    return TolmKeys::value(current) == factory;
}

bool TolmProfile::writeDefineKeys()
{
    return owner->writeBlock(TolmCommands::writeDefineKeys(profileNumber), defineKeyTable.data(), DefineKeysSize);
}

bool TolmProfile::writeProfileKeyTable()
{
    return owner->writeBlock(TolmCommands::writeProfileKeyTable(profileNumber), profileKeys.data(), ProfileKeyTableSize);
}

const uchar *TolmProfile::setKeyDefinition(uchar key, uint definition, QStringList *arguments)
{
    uchar bytes[DefinitionSize];
    TolmKeys::store(definition, bytes);
    return setKeyDefinition(key, bytes, arguments);
}

const uchar *TolmProfile::setKeyDefinition(uchar key, const uchar *definition, QStringList *arguments)
{
    if (key >= KeyTableEntries) {
        owner->alert(SetKeyBeyondTable);
        return nullptr;
    }
    const uchar *e = owner->keyTable() + key * DefinitionSize;
    if ((isReference(e, DefineKeyReference) && e[2] >= DefineKeyCount)
        || (isReference(e, ProfileKeyReference) && e[2] >= ProfileKeyEntries)) {
        owner->alert(e[1] == DefineKeyReference ? SetDefineKeyBeyondTable : SetProfileKeyBeyondTable);
        return nullptr;
    }
    return TolmKeyboard::Design<Tolm>::setKeyDefinition(*owner, *this, key, definition, arguments, false);
}

bool TolmProfile::canTakeDefinition(uchar key, const uchar *definition) const
{
    return TolmKeyboard::Design<Tolm>::canTakeDefinition(*owner, *this, key, definition, false);
}

QString TolmProfile::keptText(uchar key, const uchar *definition) const
{
    return TolmKeyboard::Design<Tolm>::keptText(*owner, *this, key, definition, false);
}

uchar *TolmProfile::entry(int table, int index)
{
    switch (table) {
    case Keyboard::KeyTables::Place::KeyTable: return owner->keyEntry(index);
    case Keyboard::KeyTables::Place::DefineKeys: return defineKeyTable.data() + index * DefinitionSize;
    case Keyboard::KeyTables::Place::LayerEntries: return profileKeys.data() + index * DefinitionSize;
    default: return nullptr;
    }
}

bool TolmProfile::restoreDefaultKey(uchar key, QString *kept)
{
    if (key == DownloadKey)
        return setMacroKey(DownloadKey, QStringLiteral("KelmDownload"), 0, 0);
    if (key >= KeyTableEntries) {
        owner->alert(SetKeyBeyondTable);
        return false;
    }
    quint32 factory = defaultKeyTable[key];
    if (factory >> 16 == 0x0E03) {
        const uint n = (factory >> 8) & 0xFF;
        if (n >= uint(DefineKeyCount)) {
            owner->alert(DefaultDefineKeyBeyondTable);
            return false;
        }
        factory = defaultDefineKeys[n];
    }
    if (factory >> 16 == 0x0E01) {
        const uint n = (factory >> 8) & 0xFF;
        if (n >= uint(ProfileKeyEntries)) {
            owner->alert(DefaultProfileKeyBeyondTable);
            return false;
        }
        factory = defaultProfileKeyTable[n];
    }
    uchar bytes[DefinitionSize];
    TolmKeys::store(factory, bytes);
    if (setKeyDefinition(key, bytes))
        return true;
    if (kept)
        *kept = keptText(key, bytes);
    return false;
}

// --- Tolm ---

const Keyboard::KeyTables::Shape &Tolm::keyShape()
{
    static const Keyboard::KeyTables::Shape shape{KeyTableEntries, DefineKeyCount, ProfileKeyEntries, 32};
    return shape;
}

bool Tolm::keepsDefineKey(int key)
{
    return isGTKey(key);
}

int Tolm::reservedDefineKeys()
{
    return ReservedDefineKeys;
}

QList<int> Tolm::usedDefineKeys() const
{
    QList<int> used;
    // Room for every key at once: start-up and every key change ask, and the list grew entry by
    // entry.
    used.reserve(KeyTableEntries);
    for (int k = 0; k < KeyTableEntries; ++k) {
        const uchar *e = keyTable() + k * DefinitionSize;
        if (isReference(e, DefineKeyReference))
            used.append(e[2]);
    }
    return used;
}

bool Tolm::allProfilesAgree(uchar defineKey) const
{
    if (defineKey >= DefineKeyCount)
        return false;
    QList<const uchar *> blocks;
    for (const TolmProfile *p : std::as_const(profileList))
        blocks.append(p->defineKeys());
    return Keyboard::KeyTables::isCommonDefineKey(blocks, defineKey, *memory);
}

Tolm::Normalised Tolm::normaliseKeyTables()
{
    Normalised changed;
    for (int k = 0; k < KeyTableEntries; ++k) {
        uchar *e = keyTable() + k * DefinitionSize;
        if (isGTKey(k)) {
            if (isReference(e, DefineKeyReference))
                continue;
            const QList<int> used = usedDefineKeys();
            int slot = preferredDefineKeyOf(k);
            if (used.contains(slot)) {
                slot = ReservedDefineKeys;
                while (slot < DefineKeyCount && used.contains(slot))
                    ++slot;
                if (slot >= DefineKeyCount)
                    continue;
            }
            for (TolmProfile *p : std::as_const(profileList))
                std::memcpy(p->defineKeys() + slot * DefinitionSize, e, DefinitionSize);
            TolmKeys::store(0x0E030000u | uint(slot) << 8, e);
            changed.defineKeysChanged = true;
            changed.keyTableChanged = true;
        } else if (isReference(e, DefineKeyReference) && e[2] < DefineKeyCount && allProfilesAgree(e[2])) {
            std::memcpy(e, profileList.first()->defineKeys() + e[2] * DefinitionSize, DefinitionSize);
            changed.keyTableChanged = true;
        }
    }
    return changed;
}

void Tolm::translateDefinitionTexts()
{
    functionNameMap = TolmKeys::functionNames();
    const QString win = tr("Win") + QStringLiteral(": ");
    definitionTexts.disable = tr("Disable");
    definitionTexts.macro = tr("Macro");
    definitionTexts.macroPrefix = definitionTexts.macro + QStringLiteral(": ");
    definitionTexts.zoomIn = win + tr("Zoom In");
    definitionTexts.zoomOut = win + tr("Zoom Out");
    definitionTexts.download = tr("KELM Download");
}

QString Tolm::definitionText(uint definition, int key)
{
    if (definition >= LaunchFirst && definition <= LaunchLast)
        definition &= ~0xFFu;
    const auto named = functionNameMap.constFind(definition);
    if (named != functionNameMap.constEnd())
        return *named;
    if (definition == 0)
        return definitionTexts.disable;
    if (definition <= 0x00FFFFFF)
        return keyText(definition);
    if (definition >> 24 == MacroKind) {
        const uchar *block = macroBlock(int((definition >> 8) & 0xFF));
        if (!block) {
            alert(MacroBeyondArea);
        } else if (Macro::isZoomInMacro(block)) {
            return definitionTexts.zoomIn;
        } else if (Macro::isZoomOutMacro(block)) {
            return definitionTexts.zoomOut;
        } else if (Macro::isDownloadMacro(block)) {
            return definitionTexts.download;
        }
        TolmProfile *p = currentProfile();
        // Only the file name counts; reading the key's other arguments cost a settings read each.
        const std::optional<QString> file =
            p && key >= 0 && key < KeyTableEntries ? p->firstKeyArgument(uchar(key)) : std::nullopt;
        if (file)
            return definitionTexts.macroPrefix + QFileInfo(*file).completeBaseName();
        return definitionTexts.macro;
    }
    return definitionTexts.disable;
}

QString Tolm::blueprintText()
{
    return TolmKeyboard::Design<Tolm>::blueprint(*this, keyUsages(), usageNames(), &Tolm::definitionText);
}
