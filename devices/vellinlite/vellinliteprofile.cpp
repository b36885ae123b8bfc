#include "devices/vellinlite/vellinliteprofile.h"

#include "devices/drask/draskkeys.h"
#include "devices/drask/drasknotifiers.h"
#include "devices/vellinlite/vellinlite.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/pointersettings.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "platform/hid/hidpacing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace VellinLiteCommands;

namespace {

constexpr int StepPauseMs = 16;

// The LED modes the mouse may hold; any other is repaired at start.
const QByteArray KnownLedModes[] = {QByteArray::fromHex("000000"), QByteArray::fromHex("010501"),
                                    QByteArray::fromHex("010a01"), QByteArray::fromHex("020301"),
                                    QByteArray::fromHex("010a03")};

// Nothing stored for a level: these pairs of level and code show their marketed value.
struct ShownDpi
{
    int level;
    quint8 code;
    uint dpi;
};
constexpr ShownDpi FactoryDpiValues[] = {{0, 0x02, 800}, {1, 0x03, 1200}, {2, 0x04, 1600}, {3, 0x06, 2000}, {4, 0x25, 3500}};
constexpr uint ResetDpiValues[VellinLiteProfile::DpiValueLevels] = {800, 1200, 1600, 2000, 3500};


} // namespace

// A key's argument list comes from a file the user can edit; a huge count must not hang us.
// The Vellin Lite reads at most 64 (the Drask family 256); nothing stored reads as polling index 3
// here, 2 on the Drask family.
constexpr int MaxKeyArguments = 64;

VellinLiteProfile::VellinLiteProfile(VellinLite *owner, quint8 number)
    : QObject(owner), DraskProfileSettings(number, MaxKeyArguments, 3), device(owner)
{
    readFromDevice();
    bool known = false;
    for (const QByteArray &mode : KnownLedModes)
        known = known || ledMode() == mode;
    if (!known)
        resetLedToDefault();
}

bool VellinLiteProfile::isActive() const
{
    return device->currentProfileNo() == profileNumber;
}

// --- settings ---

QSettings *VellinLiteProfile::settingsFile() const
{
    return device->settings();
}

int VellinLiteProfile::profilesInFile() const
{
    return device->modelRow().profileCount;
}

bool VellinLiteProfile::attached() const
{
    return device->isAttached();
}

QString VellinLiteProfile::name() const
{
    return storedName(tr("Profile"));
}

void VellinLiteProfile::setName(const QString &name)
{
    storeName(name);
}

bool VellinLiteProfile::sendSensor(Sensor sensor, quint8 code)
{
    return sendTo<&VellinLite::writePollingRate, &VellinLite::writeLiftOff,
           &VellinLite::writeStraightPath, &VellinLite::writeLiftOffEnabled>(device, sensor, code);
}

// --- image ---

QByteArray VellinLiteProfile::image() const
{
    return QByteArray(reinterpret_cast<const char *>(imageBytes.data()), Image::Size);
}

QByteArray VellinLiteProfile::macroBlock(int index) const
{
    if (index < 0 || index >= MacroBlocks)
        return QByteArray(MacroBlockSize, '\0');
    return QByteArray(reinterpret_cast<const char *>(macroBlocks[size_t(index)].data()), MacroBlockSize);
}

QByteArray VellinLiteProfile::ledColor() const { return image().mid(Image::LedColor, 3); }
QByteArray VellinLiteProfile::ledMode() const { return image().mid(Image::LedMode, 3); }

QByteArray VellinLiteProfile::keyDefinition(int k, QStringList *arguments) const
{
    if (arguments)
        *arguments = keyArguments(k);
    if (k < 0 || k >= KeyCount)
        return QByteArray(4, '\0');
    return image().mid(Image::Keys + 4 * k, 4);
}

QByteArray VellinLiteProfile::factoryKeyDefinition(int k) const
{
    if (k < 0 || k >= int(std::size(device->modelRow().factoryKeys)))
        return {};
    return DraskKeys::definitionBytes(device->modelRow().factoryKeys[k]);
}

bool VellinLiteProfile::isDefaultKeyDefinition(uint k) const
{
    const QByteArray factory = factoryKeyDefinition(int(k));
    // Buttons 7 and 8 leave the factory without a function: they count as changed once they
    // hold one.
    if (factory.isEmpty())
        return k < uint(UserKeyCount) && DraskKeys::definitionNumber(keyDefinition(int(k))) == DraskKeys::NoFunction;
    return keyDefinition(int(k)) == factory;
}

int VellinLiteProfile::macroRepeatCount(quint8 slot) const
{
    if (slot >= MacroBlocks)
        return 0;
    return macroBlocks[slot][0] * 256 + macroBlocks[slot][1];
}

int VellinLiteProfile::macroBlockOfKey(int k) const
{
    const QByteArray d = keyDefinition(k);
    if (quint8(d.at(0)) != DraskKeys::MacroKey)
        return -1;
    const int block = quint8(d.at(2));
    return block >= 1 && block <= MacroBlocks ? block - 1 : -1;
}

uint VellinLiteProfile::codeToDpi(quint8 code) { return VellinLiteCommands::codeToDpi(code); }
quint8 VellinLiteProfile::dpiToCode(uint dpi) { return VellinLiteCommands::dpiToCode(dpi); }

uint VellinLiteProfile::dpiLevelValue(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const QString suffix = QStringLiteral("/dpi%1").arg(level);
    const uint stored = value(suffix, 0).toUInt();
    const quint8 code = imageBytes[size_t(Image::DpiCodesX + level)];
    if (stored == 0)
        return shownDpi(level, code);
    if (dpiToCode(stored) == code)
        return stored;
    const uint fromMouse = codeToDpi(code);
    store(suffix, fromMouse);
    return fromMouse;
}

uint VellinLiteProfile::shownDpi(int level, quint8 code)
{
    for (const ShownDpi &shown : FactoryDpiValues) {
        if (shown.level == level && shown.code == code)
            return shown.dpi;
    }
    return codeToDpi(code);
}

void VellinLiteProfile::takeDpiCodeFromFile(int level, uint v)
{
    quint8 &code = imageBytes[size_t(Image::DpiCodesX + level)];
    if (shownDpi(level, code) != v)
        code = dpiToCode(v);
}

void VellinLiteProfile::takeDpiValueFromFile(int level, uint v)
{
    const QString suffix = QStringLiteral("/dpi%1").arg(level);
    takeDpiCodeFromFile(level, v);
    if (shownDpi(level, imageBytes[size_t(Image::DpiCodesX + level)]) == v)
        device->settings()->remove(key(suffix));
    else
        store(suffix, v);
}

// --- key arguments, macro texts, notifiers ---

// --- sync with the mouse ---

void VellinLiteProfile::takeKeyBlock(const std::optional<QByteArray> &keys)
{
    if (!keys || keys->size() != KeyBlockSize)
        return;
    std::copy(keys->cbegin(), keys->cend(), imageBytes.begin() + Image::Keys);
    keysLoaded = true;
}

bool VellinLiteProfile::readFromDevice()
{
    const DraskTransport::Scope scope(device->commands());
    bool complete = true;
    auto take = [&](int offset, const std::optional<QByteArray> &bytes, int size) {
        if (!bytes || bytes->size() < size) {
            complete = false;
            return false;
        }
        std::copy(bytes->cbegin(), bytes->cbegin() + size, imageBytes.begin() + offset);
        return true;
    };
    const std::optional<int> level = device->readDPILevel(profileNumber);
    if (level)
        imageBytes[Image::DpiLevel] = quint8(*level);
    else
        complete = false;
    notePart(DpiLevelPart, level.has_value());
    notePart(LedColorPart, take(Image::LedColor, device->readLedColor(profileNumber), 3));
    notePart(LedModePart, take(Image::LedMode, device->readLedMode(profileNumber), 3));
    take(Image::ProfileBlock, device->readSensorBlock(profileNumber), SensorBlockSize);
    if (const std::optional<VellinLite::DpiTable> table = device->readDPITable(profileNumber)) {
        if (take(Image::DpiCodesX, table->codes, DpiTableSize)) {
            imageBytes[Image::DpiCount] = table->count;
            notePart(DpiTablePart, true);
        }
    } else {
        complete = false;
    }
    const std::optional<QByteArray> keys = device->readKeyBlock(profileNumber);
    takeKeyBlock(keys);
    complete = complete && keys;
    for (int m = 0; m < MacroBlocks; ++m) {
        const std::optional<QByteArray> block = device->readMacroBlock(quint8(m));
        if (block && block->size() == MacroBlockSize)
            takeMacroBlock(m, *block);
        else
            complete = false;
    }
    blocksRead = blocksRead || complete;
    return complete;
}

void VellinLiteProfile::takeMacroBlock(int index, const QByteArray &block)
{
    if (index < 0 || index >= MacroBlocks)
        return;
    auto &copy = macroBlocks[size_t(index)];
    copy.fill(0);
    std::copy_n(block.cbegin(), qMin<int>(int(block.size()), MacroBlockSize), copy.begin());
    notePart(MacroPart + index, true);
}

void VellinLiteProfile::takeLedMode(const QByteArray &mode)
{
    if (mode.size() == 3) {
        std::copy(mode.cbegin(), mode.cend(), imageBytes.begin() + Image::LedMode);
        notePart(LedModePart, true);
    }
}

bool VellinLiteProfile::writeKeyBlock(bool readBack)
{
    if (!keysLoaded) {
        takeKeyBlock(device->readKeyBlock(profileNumber));
        if (!keysLoaded) {
            qCWarning(lcVellinLite) << "key block of profile" << profileNumber << "never read - not written";
            return false;
        }
    }
    const QByteArray keys = normalisedKeyBlock(image().mid(Image::Keys, KeyBlockSize));
    std::copy(keys.cbegin(), keys.cend(), imageBytes.begin() + Image::Keys);
    const bool written = device->writeKeyBlock(profileNumber, keys);
    if (readBack)
        takeKeyBlock(device->readKeyBlock(profileNumber));
    return written;
}

bool VellinLiteProfile::writeMacroBlock(int index, const QByteArray &block)
{
    if (!device->writeMacroBlock(quint8(index), block))
        return false;
    readBackMacroBlock(index, block);
    return true;
}

void VellinLiteProfile::readBackMacroBlock(int index, const QByteArray &written)
{
    const std::optional<QByteArray> back = device->readMacroBlock(quint8(index));
    device->shareMacroBlock(index, back ? *back : written);
}

bool VellinLiteProfile::writeToDevice()
{
    const DraskTransport::Scope scope(device->commands());
    const QByteArray img = image();
    bool written = partsRead == AllParts;
    if (partRead(DpiLevelPart))
        written = device->writeDpiLevel(profileNumber, imageBytes[Image::DpiLevel]) && written;
    HidPacing::pause(StepPauseMs);
    if (partRead(LedColorPart))
        written = device->writeLedColor(profileNumber, img.mid(Image::LedColor, 3)) && written;
    HidPacing::pause(StepPauseMs);
    if (partRead(LedModePart))
        written = device->writeLedMode(profileNumber, img.mid(Image::LedMode, 3)) && written;
    HidPacing::pause(StepPauseMs);
    if (partRead(DpiTablePart)) {
        written = device->writeDPITable(profileNumber, imageBytes[Image::DpiCount],
                                        img.mid(Image::DpiCodesX, DpiTableSize))
            && written;
    }
    HidPacing::pause(StepPauseMs);
    written = writeKeyBlock(false) && written;
    HidPacing::pause(StepPauseMs);
    // The blocks are the mouse's, not the profile's: only those this profile's keys name and
    // no other profile's key names go out, so another profile's macro is never replaced.
    const std::array<bool, MacroBlocks> others = device->blocksInUse(profileNumber);
    for (int k = 0; k < UserKeyCount; ++k) {
        const int m = macroBlockOfKey(k);
        if (m >= 0 && !others[size_t(m)] && partRead(MacroPart + m))
            written = device->writeMacroBlock(quint8(m), macroBlock(m)) && written;
    }
    HidPacing::pause(StepPauseMs);
    return written;
}

int VellinLiteProfile::dpiLevel()
{
    const DraskTransport::Scope scope(device->commands());
    if (const std::optional<int> level = device->readDPILevel(profileNumber))
        imageBytes[Image::DpiLevel] = quint8(*level);
    return imageBytes[Image::DpiLevel];
}

int VellinLiteProfile::setDPILevel(int level)
{
    const DraskTransport::Scope scope(device->commands());
    const bool sent = device->writeDpiLevel(profileNumber, level);
    // A mouse that took the level and then gave no answer holds what it took.
    if (const std::optional<int> read = device->readDPILevel(profileNumber))
        imageBytes[Image::DpiLevel] = quint8(*read);
    else if (sent)
        imageBytes[Image::DpiLevel] = quint8(level);
    return imageBytes[Image::DpiLevel];
}

bool VellinLiteProfile::setLedColor(const QByteArray &rgb)
{
    const DraskTransport::Scope scope(device->commands());
    const bool sent = device->writeLedColor(profileNumber, rgb);
    const std::optional<QByteArray> read = device->readLedColor(profileNumber);
    if (read || sent) {
        const QByteArray held = read ? *read : rgb.left(3);
        std::copy(held.cbegin(), held.cend(), imageBytes.begin() + Image::LedColor);
    }
    return read.has_value();
}

bool VellinLiteProfile::setLedMode(const QByteArray &mode, bool allProfiles)
{
    // Every profile in turn, stopping at the first the mouse does not take.
    const int first = allProfiles ? 0 : profileNumber;
    const int last = allProfiles ? device->modelRow().profileCount - 1 : profileNumber;
    for (int q = first; q <= last; ++q) {
        const DraskTransport::Scope scope(device->commands());
        const bool sent = device->writeLedMode(quint8(q), mode);
        const std::optional<QByteArray> read = device->readLedMode(quint8(q));
        // During construction only the earlier profiles exist.
        VellinLiteProfile *target = q == profileNumber ? this : device->profile(q);
        if (target && (read || sent))
            target->takeLedMode(read ? *read : mode);
        if (!sent)
            return false;
    }
    return true;
}

QByteArray VellinLiteProfile::setKeyDefinition(quint8 key, const QByteArray &definition, const QStringList *arguments)
{
    if (key >= KeyCount || definition.size() != 4)
        return keyDefinition(key);
    bool written = false;
    {
        const DraskTransport::Scope scope(device->commands());
        if (!keysLoaded)
            takeKeyBlock(device->readKeyBlock(profileNumber));
        if (!keysLoaded)
            device->tell(6, tr("The keys of the %1 could not be read, so none was changed. Connect the mouse again and retry.")
                                .arg(device->displayName()));
        if (keysLoaded) {
            const auto held = imageBytes;
            std::copy(definition.cbegin(), definition.cend(), imageBytes.begin() + Image::Keys + 4 * key);
            written = writeKeyBlock();
            // The copy stays what the mouse holds.
            if (!written)
                imageBytes = held;
        }
    }
    if (arguments && written)
        setKeyArguments(key, *arguments);
    return keyDefinition(key);
}

QByteArray VellinLiteProfile::resetKeyDefinition(quint8 key)
{
    const QByteArray factory = factoryKeyDefinition(key);
    return setKeyDefinition(key, factory.isEmpty() ? keyDefinition(key) : factory);
}

bool VellinLiteProfile::setUserKeyDefinitions(const QByteArray &keys)
{
    if (keys.size() != UserKeyCount * 4)
        return false;
    const DraskTransport::Scope scope(device->commands());
    if (!keysLoaded)
        takeKeyBlock(device->readKeyBlock(profileNumber));
    if (!keysLoaded)
        return false;
    const auto held = imageBytes;
    std::copy(keys.cbegin(), keys.cend(), imageBytes.begin() + Image::Keys);
    // The copy stays what the mouse holds: a key block that did not go out whole is not taken.
    if (!writeKeyBlock()) {
        imageBytes = held;
        return false;
    }
    return image().mid(Image::Keys, keys.size()) == keys;
}

std::optional<QByteArray> VellinLiteProfile::refreshDpiTable()
{
    const std::optional<VellinLite::DpiTable> table = device->readDPITable(profileNumber);
    if (!table)
        return std::nullopt;
    imageBytes[Image::DpiCount] = table->count;
    std::copy(table->codes.cbegin(), table->codes.cend(), imageBytes.begin() + Image::DpiCodesX);
    return table->codes;
}

void VellinLiteProfile::setDPILevelValue(int level, uint v)
{
    if (level < 0 || level >= DpiLevels)
        return;
    {
        const DraskTransport::Scope scope(device->commands());
        refreshDpiTable();
        const auto held = imageBytes;
        imageBytes[size_t(Image::DpiCodesX + level)] = dpiToCode(v);
        // The copy and the settings stay what the mouse holds.
        if (!device->writeDPITable(profileNumber, imageBytes[Image::DpiCount], image().mid(Image::DpiCodesX, DpiTableSize))) {
            imageBytes = held;
            return;
        }
    }
    store(QStringLiteral("/dpi%1").arg(level), v);
}

uint VellinLiteProfile::dpiLevelValueX(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const DraskTransport::Scope scope(device->commands());
    refreshDpiTable();
    return codeToDpi(imageBytes[size_t(Image::DpiCodesX + level)]);
}

uint VellinLiteProfile::dpiLevelValueY(int level)
{
    if (level < 0 || level >= DpiLevels)
        return 0;
    const DraskTransport::Scope scope(device->commands());
    refreshDpiTable();
    return codeToDpi(imageBytes[size_t(Image::DpiCodesY + level)]);
}

void VellinLiteProfile::setDPILevelValue2(int level, uint x, uint y)
{
    if (level < 0 || level >= DpiLevels)
        return;
    const DraskTransport::Scope scope(device->commands());
    refreshDpiTable();
    const auto held = imageBytes;
    imageBytes[size_t(Image::DpiCodesX + level)] = dpiToCode(x);
    imageBytes[size_t(Image::DpiCodesY + level)] = dpiToCode(y);
    if (!device->writeDPITable(profileNumber, imageBytes[Image::DpiCount], image().mid(Image::DpiCodesX, DpiTableSize)))
        imageBytes = held;
}

void VellinLiteProfile::resetLedToDefault()
{
    setLedMode(QByteArray::fromHex("010a03"), true);
    const quint32 c = device->modelRow().factoryColours[profileNumber % 6];
    QByteArray rgb(3, '\0');
    rgb[0] = char((c >> 16) & 0xFF);
    rgb[1] = char((c >> 8) & 0xFF);
    rgb[2] = char(c & 0xFF);
    setLedColor(rgb);
}

bool VellinLiteProfile::reset()
{
    // Nothing is reset from parts never read: a key that keeps its macro would play zeros.
    if (!blocksRead)
        readFromDevice();
    if (!blocksRead)
        return false;
    // The mouse first, stopping at the first step it does not take; the program's own settings
    // follow only a reset it took whole.
    const int failed = device->failedWrites();
    const auto taken = [&] { return device->failedWrites() == failed; };
    if (!writeToDevice())
        return false;
    for (quint8 k = 0; k < UserKeyCount && taken(); ++k)
        resetKeyDefinition(k);
    if (!taken())
        return false;
    setDPILevel(1);
    const bool active = isActive();
    if (active && (!device->writePollingRate(1) || !device->writeLiftOff(16)))
        return false;
    store(QStringLiteral("/pollingRate"), 3);
    store(QStringLiteral("/liftOffSetting"), 5);
    setLiftOffSettingEnabled(false);
    for (int level = 0; level < DpiValueLevels && taken(); ++level)
        setDPILevelValue(level, ResetDpiValues[level]);
    return finishReset(taken, [this] { resetLedToDefault(); }, UserKeyCount);
}
