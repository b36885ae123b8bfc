#include "devices/drask/draskprofile.h"

#include "devices/drask/drasknotifiers.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskkeys.h"
#include "framework/deviceshell.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "platform/hid/hidpacing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using DraskCommands::Group;

namespace {

// A key's argument list comes from a file the user can edit; a huge count must not hang us.
constexpr int MaxKeyArguments = 256;

using DraskModels::DpiCode;

std::optional<quint8> lookup(DraskModels::Table<DpiCode> rows, uint value)
{
    for (const DpiCode &r : rows) {
        if (r.value == value)
            return r.code;
    }
    return std::nullopt;
}

// Bits 4-5: 01 halves, 10 doubles, 00 and 11 keep.
uint applyFactor(uint base, quint8 code)
{
    switch ((code >> 4) & 0x03) {
    case 1:
        return base / 2;
    case 2:
        return base * 2;
    default:
        return base;
    }
}

constexpr int ResetPollingRateIndex = 2;
constexpr int ResetLiftOffIndex = 5;

QByteArray bytes4(quint8 a, quint8 b, quint8 c, quint8 d)
{
    QByteArray r(4, '\0');
    r[0] = char(a);
    r[1] = char(b);
    r[2] = char(c);
    r[3] = char(d);
    return r;
}

QByteArray rgb(quint32 colour)
{
    QByteArray r(3, '\0');
    r[0] = char((colour >> 16) & 0xFF);
    r[1] = char((colour >> 8) & 0xFF);
    r[2] = char(colour & 0xFF);
    return r;
}

} // namespace

DraskProfile::DraskProfile(Drask *device, quint8 number)
    : QObject(device), DraskProfileSettings(number, MaxKeyArguments, 2), owner(device)
{
    readFromDevice();

    // Key 7 must not stay on a function the program no longer offers.
    const QByteArray key7 = keyDefinition(7);
    bool repairKey7 = key7 == bytes4(0x0C, 0x00, 0x00, 0x72);
    if (!repairKey7 && quint8(key7.at(0)) == 9) {
        const int macro = quint8(key7.at(2));
        repairKey7 = macro >= 1 && macro <= MacroSlots && Drask::isDownloadMacro(macroSlot(macro - 1));
    }
    if (repairKey7)
        resetKeyDefinition(7);

    const quint8 mode0 = imageBytes[Image::LedMode];
    const quint8 mode2 = imageBytes[Image::LedMode + 2];
    if ((mode0 == 1 || mode0 == 2) && mode2 != 1)
        resetLedToDefaults();
}

bool DraskProfile::isActive() const
{
    return owner->currentProfileIndex() == profileNumber;
}

const DraskModels::Model &DraskProfile::model() const
{
    return owner->modelRow();
}

quint16 DraskProfile::productId() const
{
    return owner->productId();
}

// --- settings ---

QSettings *DraskProfile::settingsFile() const
{
    return owner->settings();
}

int DraskProfile::profilesInFile() const
{
    return owner->modelName().isEmpty() ? 0 : owner->profileCount();
}

bool DraskProfile::attached() const
{
    return owner->isAttached();
}

QString DraskProfile::name() const
{
    return storedName(tr("Profile"));
}

void DraskProfile::setName(const QString &text)
{
    storeName(text);
}

bool DraskProfile::sendSensor(Sensor sensor, quint8 code)
{
    return sendTo<&Drask::writePollingRate, &Drask::writeLiftOffSetting,
           &Drask::writeStraightPathCorrection, &Drask::writeLiftOffEnabled>(owner, sensor, code);
}

// --- DPI coding ---

quint8 DraskProfile::dpiCodeForValue(quint16 productId, uint value)
{
    const DraskModels::Model &m = DraskModels::modelOf(productId);
    if (m.group == Group::C)
        return quint8((value / 50) & 0xFF);
    if (m.group == Group::None)
        return 0x00;
    if (!m.dpiRanges.isEmpty() && value > m.dpiCodes[m.dpiCodes.size() - 1].value) {
        for (const DpiCode &r : m.dpiRanges) {
            if (value <= r.value)
                return r.code;
        }
        return m.dpiAboveRanges;
    }
    if (const auto c = lookup(m.dpiCodes, value))
        return *c;
    if (const auto c = lookup(m.dpiExtraCodes, value))
        return *c;
    return m.dpiFallback;
}

uint DraskProfile::dpiValueForCode(quint16 productId, quint8 code)
{
    const DraskModels::Model &m = DraskModels::modelOf(productId);
    if (m.group == Group::C)
        return uint(code) * 50;
    if (m.dpiBases.isEmpty())
        return 200;
    const int index = code & 0x0F;
    if (index >= m.dpiBases.size())
        return 1200;
    uint v = applyFactor(m.dpiBases[index], code);
    v = (v + 50) / 100 * 100;
    return qBound(200u, v, uint(m.highestDpi));
}

uint DraskProfile::rawDpiForCode(quint16 productId, quint8 code)
{
    const DraskModels::Model &m = DraskModels::modelOf(productId);
    if (m.group == Group::C)
        return uint(code) * 50;
    if (m.dpiBases.isEmpty())
        return 200;
    const int index = code & 0x0F;
    if (index < m.dpiBases.size())
        return applyFactor(m.dpiBases[index], code);
    if (m.rawDpiBeyondBases < 0)
        return applyFactor(uint(m.dpiBases[0]) * uint(index + 1), code);
    return uint(m.rawDpiBeyondBases);
}

quint8 DraskProfile::dpiCodeForValue(uint v) const { return dpiCodeForValue(productId(), v); }
uint DraskProfile::dpiValueForCode(quint8 code) const { return dpiValueForCode(productId(), code); }
uint DraskProfile::rawDpiForCode(quint8 code) const { return rawDpiForCode(productId(), code); }

int DraskProfile::dpiValue(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const quint8 code = imageBytes[size_t(Image::DpiCodesX + level)];
    const QString suffix = QStringLiteral("/dpi") + QString::number(level);
    const uint stored = value(suffix, 0).toUInt();
    if (stored != 0) {
        if (dpiCodeForValue(stored) == code)
            return int(stored);
        // The mouse holds another value than the one last set here.
        const uint fromMouse = dpiValueForCode(code);
        store(suffix, fromMouse);
        return int(fromMouse);
    }
    const DraskModels::Table<DpiCode> factory = model().factoryDpi;
    if (level < factory.size() && factory[level].code == code)
        return int(factory[level].value);
    return int(dpiValueForCode(code));
}

bool DraskProfile::isFactoryDpiPair(int level, uint v) const
{
    const DraskModels::Table<DpiCode> factory = model().factoryDpi;
    const quint8 code = imageBytes[size_t(Image::DpiCodesX + level)];
    return dpiCodeForValue(v) != code && level < factory.size() && factory[level].code == code
           && factory[level].value == v;
}

void DraskProfile::takeDpiCodeFromFile(int level, uint v)
{
    if (level < 0 || level >= DpiLevels || v == 0)
        return;
    if (owner->group() == Group::C || !isFactoryDpiPair(level, v))
        imageBytes[size_t(Image::DpiCodesX + level)] = dpiCodeForValue(v);
}

void DraskProfile::takeDpiValueFromFile(int level, uint v)
{
    if (level < 0 || level >= DpiLevels || v == 0)
        return;
    takeDpiCodeFromFile(level, v);
    if (owner->group() == Group::C)
        return;
    const QString suffix = QStringLiteral("/dpi") + QString::number(level);
    if (isFactoryDpiPair(level, v)) {
        // The factory pair: read back from the code without a stored value.
        owner->settings()->remove(key(suffix));
    } else {
        store(suffix, v);
    }
}

// --- image ---

QByteArray DraskProfile::image() const
{
    return QByteArray(reinterpret_cast<const char *>(imageBytes.data()), Image::Size);
}

QByteArray DraskProfile::macroSlot(int slot) const
{
    if (slot < 0 || slot >= MacroSlots)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(macros[size_t(slot)].data()), MacroSlotSize);
}

QByteArray DraskProfile::ledColor() const
{
    return image().mid(Image::LedColor, 3);
}

QByteArray DraskProfile::ledMode() const
{
    return image().mid(Image::LedMode, 3);
}

int DraskProfile::windowLedMode(const QByteArray &mode)
{
    if (mode.size() < 3)
        return -1;
    switch (quint8(mode.at(0))) {
    case 0:
        return 0;
    case 1:
        return quint8(mode.at(1)) == 0x0A ? 2 : 1;
    case 2:
        return 3;
    default:
        return -1;
    }
}

QByteArray DraskProfile::ledModeBytes(int windowMode)
{
    switch (windowMode) {
    case 1:
        return QByteArray::fromHex("010501");
    case 2:
        return QByteArray::fromHex("010a01");
    case 3:
        return QByteArray::fromHex("020301");
    default:
        return QByteArray(3, '\0');
    }
}

QByteArray DraskProfile::keyDefinition(int k, QStringList *arguments) const
{
    if (arguments)
        *arguments = keyArguments(k);
    if (k < 0 || k >= KeyCount)
        return QByteArray(4, '\0');
    return image().mid(Image::Keys + 4 * k, 4);
}

bool DraskProfile::isLeftClickKey(quint8 k) const
{
    return keyDefinition(k) == bytes4(0x01, 0x00, 0xF0, 0x00);
}

QByteArray DraskProfile::factoryKeyDefinition(quint16 productId, int k)
{
    switch (k) {
    case 0: return bytes4(0x01, 0x00, 0xF0, 0x00);
    case 1: return bytes4(0x01, 0x00, 0xF1, 0x00);
    case 2: return bytes4(0x01, 0x00, 0xF2, 0x00);
    case 3: return bytes4(0x07, 0x00, 0x03, 0x00);
    case 6: return bytes4(0x08, 0x00, 0x03, 0x00);
    case 7: return bytes4(0x06, 0x00, 0x00, 0xFF);
    case 4:
    case 5:
        break;
    default:
        return QByteArray();
    }
    const DraskModels::Model &m = DraskModels::modelOf(productId);
    if (m.group == Group::None)
        return QByteArray();
    return DraskKeys::definitionBytes(k == 4 ? m.factoryKey4 : m.factoryKey5);
}

bool DraskProfile::isDefaultKeyDefinition(uint k) const
{
    if (k >= UserKeyCount)
        return false;
    const QByteArray factory = factoryKeyDefinition(productId(), int(k));
    return !factory.isEmpty() && keyDefinition(int(k)) == factory;
}

int DraskProfile::macroRepeatCount(quint8 slot) const
{
    if (slot >= MacroSlots)
        return 0;
    return (int(macros[slot][0]) << 8) | int(macros[slot][1]);
}

// --- factory settings ---

void DraskProfile::resetLedToDefaults()
{
    setLedMode(ledModeBytes(2));
    const quint32 colours[] = {0xFF0000, 0xFF5500, model().thirdLedColour, 0x00FFA8, 0x0042FF, 0x9200FF};
    if (profileNumber < std::size(colours))
        setLedColor(rgb(colours[profileNumber]));
}

bool DraskProfile::resetToDefaults()
{
    // Nothing is reset from parts never read: the mouse's macros would be wiped.
    if (!loadUnreadParts())
        return false;
    // The mouse first, stopping at the first step it does not take; the program's own settings
    // follow only a reset it took whole.
    const int failed = owner->failedWrites();
    const auto taken = [&] { return owner->failedWrites() == failed; };
    if (!writeToDevice())
        return false;
    for (quint8 k = 0; k < UserKeyCount && taken(); ++k)
        resetKeyDefinition(k);
    if (!taken())
        return false;
    setDpiLevel(model().resetDpiLevel);

    setPollingRate(ResetPollingRateIndex);
    setLiftOffSetting(ResetLiftOffIndex);
    setLiftOffSettingEnabled(false);
    const bool groupC = owner->group() == Group::C;
    if (groupC)
        setStraightPathCorrection(0);
    if (!taken())
        return false;

    const DraskModels::Table<quint16> values = model().resetDpi;
    for (int level = 0; level < values.size() && taken(); ++level) {
        if (groupC)
            setDpiValueXY(level, values[level], values[level]);
        else
            setDpiValue(level, values[level]);
    }
    return finishReset(taken, [this] { resetLedToDefaults(); }, UserKeyCount);
}

// --- sync with the mouse ---

void DraskProfile::takeDpiLevel(std::optional<int> level)
{
    if (!level) {
        imageBytes[Image::DpiLevel] = 0;
        return;
    }
    const int count = imageBytes[Image::DpiCount];
    if (*level < 0 || *level >= DpiLevels || (count > 0 && *level >= count)) {
        qCWarning(lcDrask) << "profile" << profileNumber << ": DPI level" << *level << "out of range - ignored";
        return;
    }
    imageBytes[Image::DpiLevel] = quint8(*level);
}

QByteArray DraskProfile::keyBlock() const
{
    return image().mid(Image::Keys, 4 * KeyCount);
}

void DraskProfile::takeKeyBlock(const QByteArray &keys)
{
    for (int i = 0; i < keys.size() && i < 4 * KeyCount; ++i)
        imageBytes[size_t(Image::Keys + i)] = quint8(keys.at(i));
    keysLoaded = keysLoaded || keys.size() >= 4 * KeyCount;
}

bool DraskProfile::keysReadable()
{
    if (!keysLoaded) {
        if (const auto keys = owner->readKeyBlock(profileNumber))
            takeKeyBlock(*keys);
    }
    if (!keysLoaded) {
        qCWarning(lcDrask) << "key block of profile" << profileNumber << "never read - not written";
        owner->tell(
            6, tr("The keys of the %1 could not be read, so none was changed. Connect the mouse again and retry.")
                   .arg(owner->displayName()));
    }
    return keysLoaded;
}

void DraskProfile::normaliseKeyBlock()
{
    // Keys 8-15 are the program's, not the user's.
    QByteArray fixed(4 * 8, '\0');
    fixed.replace(4 * 6, 4, bytes4(0x04, 0x00, 0x01, 0x00));
    fixed.replace(4 * 7, 4, bytes4(0x04, 0x00, 0x02, 0x00));
    for (int i = 0; i < fixed.size(); ++i)
        imageBytes[size_t(Image::Keys + 4 * 8 + i)] = quint8(fixed.at(i));
}

namespace {

template<size_t N>
void copyInto(std::array<quint8, N> &target, int offset, const QByteArray &bytes, int maxBytes)
{
    for (int i = 0; i < bytes.size() && i < maxBytes && offset + i < int(N); ++i)
        target[size_t(offset + i)] = quint8(bytes.at(i));
}

} // namespace

void DraskProfile::readFromDevice()
{
    const CommandScope scope(owner);
    const quint8 p = profileNumber;
    const std::optional<int> level = owner->readDpiLevel(p);
    bool complete = level.has_value();
    // A read again that fails keeps what an earlier one gave.
    if (level || !partRead(DpiLevelPart))
        takeDpiLevel(level);
    notePart(DpiLevelPart, level.has_value());
    const auto colour = owner->readLedColor(p);
    if (colour)
        copyInto(imageBytes, Image::LedColor, *colour, 3);
    else
        complete = false;
    notePart(LedColorPart, colour.has_value());
    const auto mode = owner->readLedMode(p);
    if (mode)
        copyInto(imageBytes, Image::LedMode, *mode, 3);
    else
        complete = false;
    notePart(LedModePart, mode.has_value());
    if (const auto block = owner->readProfileBlock(p))
        copyInto(imageBytes, Image::ProfileBlock, *block, 24);
    else
        complete = false;

    // A count past the mouse's levels is no table this program could write back: not read.
    if (const std::optional<Drask::DpiTable> table = owner->readGroupDpiTable(p); table && table->count <= DpiLevels) {
        imageBytes[Image::DpiCount] = table->count;
        copyInto(imageBytes, Image::DpiCodesX, table->codes, 16);
        notePart(DpiTablePart, true);
    } else if (owner->sizes().dpiTableBytes != 0) {
        complete = false;
    } else {
        notePart(DpiTablePart, true);
    }

    if (const auto keys = owner->readKeyBlock(p))
        takeKeyBlock(*keys);
    else
        complete = false;

    for (quint8 s = 0; s < MacroSlots; ++s) {
        if (const auto macro = owner->readGroupMacroSlot(p, s)) {
            copyInto(macros[s], 0, *macro, MacroSlotSize);
            notePart(MacroPart + s, true);
        } else if (owner->sizes().macroSlotBytes != 0) {
            complete = false;
        } else {
            notePart(MacroPart + s, true);
        }
    }
    blocksRead = blocksRead || complete;
}

bool DraskProfile::loadUnreadParts()
{
    if (!blocksRead)
        readFromDevice();
    return blocksRead;
}

bool DraskProfile::writeToDevice(Written *written)
{
    const CommandScope scope(owner);
    const int failed = owner->failedWrites();
    const quint8 p = profileNumber;
    Written took;
    const auto note = [&took](int part, bool sent) { took.parts = sent ? quint16(took.parts | 1u << part) : took.parts; };
    if (partRead(DpiLevelPart))
        note(DpiLevelPart, owner->writeDpiLevel(p, imageBytes[Image::DpiLevel]));
    HidPacing::pause(DraskCommands::BlockPauseMs);
    if (partRead(LedColorPart))
        note(LedColorPart, owner->writeLedColor(p, ledColor()));
    HidPacing::pause(DraskCommands::BlockPauseMs);
    if (partRead(LedModePart))
        note(LedModePart, owner->writeLedMode(p, ledMode()));
    HidPacing::pause(DraskCommands::BlockPauseMs);
    if (partRead(DpiTablePart))
        note(DpiTablePart, owner->writeGroupDpiTable(p, imageBytes[Image::DpiCount],
                                                     image().mid(Image::DpiCodesX, owner->sizes().dpiTableBytes)));
    HidPacing::pause(DraskCommands::BlockPauseMs);
    if (keysLoaded) {
        normaliseKeyBlock();
        took.keys = owner->writeKeyBlock(p, keyBlock());
    }
    HidPacing::pause(DraskCommands::BlockPauseMs);
    for (quint8 s = 0; s < MacroSlots; ++s) {
        if (partRead(MacroPart + s))
            note(MacroPart + s, owner->writeGroupMacroSlot(p, s, macroSlot(s)));
        HidPacing::pause(DraskCommands::BlockPauseMs);
    }
    if (written)
        *written = took;
    return owner->failedWrites() == failed && keysLoaded && partsRead == AllParts;
}

quint8 DraskProfile::refreshDpiLevel()
{
    const CommandScope scope(owner);
    // A mouse that does not answer keeps the level it last reported.
    if (const std::optional<int> level = owner->readDpiLevel(profileNumber))
        takeDpiLevel(level);
    return imageBytes[Image::DpiLevel];
}

quint8 DraskProfile::setDpiLevel(int level)
{
    if (level < 0 || level >= DpiLevels) {
        qCWarning(lcDrask) << "profile" << profileNumber << ": no DPI level" << level;
        return imageBytes[Image::DpiLevel];
    }
    const CommandScope scope(owner);
    const bool sent = owner->writeDpiLevel(profileNumber, quint8(level));
    // A mouse that took the level and then gave no answer holds what it took.
    const std::optional<int> reported = owner->readDpiLevel(profileNumber);
    if (reported || sent)
        takeDpiLevel(reported ? reported : std::optional<int>(level));
    return imageBytes[Image::DpiLevel];
}

bool DraskProfile::setLedColor(const QByteArray &colour)
{
    const CommandScope scope(owner);
    const bool sent = owner->writeLedColor(profileNumber, colour);
    const auto read = owner->readLedColor(profileNumber);
    if (read)
        copyInto(imageBytes, Image::LedColor, *read, 3);
    else if (sent)
        copyInto(imageBytes, Image::LedColor, colour, 3);
    return read.has_value();
}

bool DraskProfile::setLedMode(const QByteArray &mode)
{
    const CommandScope scope(owner);
    const bool sent = owner->writeLedMode(profileNumber, mode);
    if (const auto read = owner->readLedMode(profileNumber))
        copyInto(imageBytes, Image::LedMode, *read, 3);
    else if (sent)
        copyInto(imageBytes, Image::LedMode, mode, 3);
    return sent;
}

QByteArray DraskProfile::setKeyDefinition(quint8 k, const QByteArray &definition, const QStringList *arguments)
{
    if (k >= KeyCount || definition.size() < 4) {
        qCWarning(lcDrask) << "profile" << profileNumber << ": no key" << k << "to define";
        return keyDefinition(k);
    }
    bool written = false;
    {
        const CommandScope scope(owner);
        if (!keysReadable())
            return keyDefinition(k);
        const auto held = imageBytes;
        copyInto(imageBytes, Image::Keys + 4 * k, definition, 4);
        normaliseKeyBlock();
        written = owner->writeKeyBlock(profileNumber, keyBlock());
        // The mouse takes the key block only whole: of a write that broke off it keeps its keys.
        if (!written)
            imageBytes = held;
        if (const auto keys = owner->readKeyBlock(profileNumber))
            takeKeyBlock(*keys);
    }
    if (arguments && written)
        setKeyArguments(k, *arguments);
    return keyDefinition(k);
}

bool DraskProfile::setUserKeyDefinitions(const QByteArray &keys)
{
    const CommandScope scope(owner);
    if (!keysReadable())
        return false;
    const QByteArray wanted = keys.left(4 * UserKeyCount);
    const auto before = imageBytes;
    copyInto(imageBytes, Image::Keys, wanted, 4 * UserKeyCount);
    normaliseKeyBlock();
    const bool held = owner->writeKeyBlock(profileNumber, keyBlock());
    // As for one key: of a write that broke off the mouse keeps its keys.
    if (!held)
        imageBytes = before;
    const auto read = owner->readKeyBlock(profileNumber);
    if (read)
        takeKeyBlock(*read);
    // Taken once written whole; only a read-back that answers otherwise says it was not.
    return held && (!read || read->left(wanted.size()) == wanted);
}

void DraskProfile::copyMacro(int slot, const QByteArray &block)
{
    if (slot >= 0 && slot < MacroSlots)
        copyInto(macros[size_t(slot)], 0, block, MacroSlotSize);
}

QByteArray DraskProfile::resetKeyDefinition(quint8 k)
{
    const QByteArray factory = factoryKeyDefinition(productId(), k);
    return setKeyDefinition(k, factory.isEmpty() ? keyDefinition(k) : factory);
}

void DraskProfile::setDpiValue(int level, uint v)
{
    if (level < 0 || level >= DpiLevels || owner->group() == Group::None)
        return;
    const CommandScope scope(owner);
    if (const auto table = owner->readDpiTable(profileNumber)) {
        imageBytes[Image::DpiCount] = table->count;
        copyInto(imageBytes, Image::DpiCodesX, table->codes, 8);
    }
    const auto held = imageBytes;
    imageBytes[size_t(Image::DpiCodesX + level)] = dpiCodeForValue(v);
    // The copy and the settings stay what the mouse holds.
    if (!owner->writeDpiTable(profileNumber, imageBytes[Image::DpiCount], image().mid(Image::DpiCodesX, 8))) {
        imageBytes = held;
        return;
    }
    store(QStringLiteral("/dpi") + QString::number(level), v);
}

void DraskProfile::takeDpiTableXY()
{
    if (const auto table = owner->readDpiTableXY(profileNumber)) {
        imageBytes[Image::DpiCount] = table->count;
        copyInto(imageBytes, Image::DpiCodesX, table->codes, 16);
    }
}

uint DraskProfile::dpiValueX(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const CommandScope scope(owner);
    takeDpiTableXY();
    return dpiValueForCode(imageBytes[size_t(Image::DpiCodesX + level)]);
}

uint DraskProfile::dpiValueY(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const CommandScope scope(owner);
    takeDpiTableXY();
    return dpiValueForCode(imageBytes[size_t(Image::DpiCodesY + level)]);
}

void DraskProfile::setDpiValueXY(int level, uint x, uint y)
{
    if (level < 0 || level >= DpiLevels)
        return;
    const CommandScope scope(owner);
    takeDpiTableXY();
    const auto held = imageBytes;
    imageBytes[size_t(Image::DpiCodesX + level)] = dpiCodeForValue(x);
    imageBytes[size_t(Image::DpiCodesY + level)] = dpiCodeForValue(y);
    if (!owner->writeDpiTableXY(profileNumber, imageBytes[Image::DpiCount], image().mid(Image::DpiCodesX, 16)))
        imageBytes = held;
}

bool DraskProfile::updateMacroSlot(int slot, const QByteArray &encoded)
{
    if (slot < 0 || slot >= MacroSlots)
        return false;
    auto &macro = macros[size_t(slot)];
    const auto had = macro;
    bool changed = false;
    // The repeat count in bytes 0-1 stays as the mouse has it.
    for (int i = 2; i < MacroSlotSize; ++i) {
        const quint8 b = i < encoded.size() ? quint8(encoded.at(i)) : 0;
        if (macro[size_t(i)] != b) {
            macro[size_t(i)] = b;
            changed = true;
        }
    }
    if (!changed)
        return false;
    // A slot the mouse did not take keeps what it plays: the macro stays marked as not applied.
    if (!owner->writeGroupMacroSlot(profileNumber, quint8(slot), macroSlot(slot))) {
        macro = had;
        return false;
    }
    if (const auto read = owner->readGroupMacroSlot(profileNumber, quint8(slot)))
        copyInto(macro, 0, *read, MacroSlotSize);
    return true;
}
