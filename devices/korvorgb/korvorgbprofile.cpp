#include "devices/korvorgb/korvorgbprofile.h"

#include "devices/korvorgb/korvorgb.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/profilehotkey.h"
#include "framework/profilesettings.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QSettings>

namespace C = KorvoRGBCommands;

namespace {

constexpr int NotifierItems = 7;
constexpr int SoundFileItem = 1;
constexpr int TimerFileItem = 5;
const QVariant NotifierDefaults[NotifierItems] = {false, QString(), 0, false, false, QString(), 0};

QString notifierName(quint8 k, int item)
{
    return QStringLiteral("key%1_notifier%2").arg(k).arg(item);
}

} // namespace

KorvoRGBProfile::KorvoRGBProfile(KorvoRGB *device, quint8 index)
    : QObject(device), owner(device), profileIndex(index)
{
    readFromDevice();
    // The stored hot key stays as it is, whether the desktop lets it be grabbed now or not: the
    // main window registers it and marks one it cannot have.
    store(QStringLiteral("hotkey"), hotKey());
    flush();
}

bool KorvoRGBProfile::isCurrent() const
{
    return owner->currentProfileIndex() == profileIndex;
}

// --- settings ---

QString KorvoRGBProfile::key(const QString &name) const
{
    return QStringLiteral("Profile") + QString::number(profileIndex) + QLatin1Char('/') + name;
}

QVariant KorvoRGBProfile::value(const QString &name, const QVariant &defaultValue) const
{
    return owner->settings()->value(key(name), defaultValue);
}

void KorvoRGBProfile::store(const QString &name, const QVariant &v)
{
    owner->settings()->setValue(key(name), v);
}

void KorvoRGBProfile::flush()
{
    FileWrite::saveSettings(*owner->settings());
}

QString KorvoRGBProfile::name() const
{
    return value(QStringLiteral("name"), tr("Profile") + QLatin1Char(' ') + QString::number(profileIndex + 1))
        .toString();
}

void KorvoRGBProfile::setName(const QString &name)
{
    store(QStringLiteral("name"), name);
    flush();
}

QString KorvoRGBProfile::matchApplication(int i) const
{
    return value(QStringLiteral("matchAP%1").arg(i), QString()).toString();
}

void KorvoRGBProfile::setMatchApplication(int i, const QString &fileName)
{
    if (i < 0 || i > 2)
        return;
    store(QStringLiteral("matchAP%1").arg(i), fileName);
    flush();
}

QString KorvoRGBProfile::hotKey() const
{
    return value(QStringLiteral("hotkey"), QString()).toString();
}

QString KorvoRGBProfile::setHotKey(const QString &keySequence)
{
    QStringList others;
    for (int i = 0; i < owner->profileCount(); ++i) {
        if (i != profileIndex)
            others << owner->settings()->value(QStringLiteral("Profile%1/hotkey").arg(i), QString()).toString();
    }
    return ProfileHotKey::assign(keySequence, others, [this](const QString &key) {
        store(QStringLiteral("hotkey"), key);
        flush();
    });
}

QStringList KorvoRGBProfile::keyArguments(quint8 k) const
{
    return readSettingsList(*owner->settings(), key(QStringLiteral("key%1").arg(k)), KeyArgumentLimit);
}

void KorvoRGBProfile::setKeyArguments(quint8 k, const QStringList &arguments)
{
    writeSettingsList(*owner->settings(), key(QStringLiteral("key%1").arg(k)), arguments);
}

QStringList KorvoRGBProfile::macroTexts(quint8 m) const
{
    QStringList list;
    const int count = value(QStringLiteral("macro%1count").arg(m), 0).toInt();
    for (int i = 0; i < count && i < 1000; ++i)
        list.append(value(QStringLiteral("macro%1_%2").arg(m).arg(i), QString()).toString());
    return list;
}

QString KorvoRGBProfile::macroText(quint8 m, quint8 i) const
{
    const int count = value(QStringLiteral("macro%1count").arg(m), 0).toInt();
    if (count <= 0)
        return QString();
    return value(QStringLiteral("macro%1_%2").arg(m).arg(i % count), QString()).toString();
}

void KorvoRGBProfile::setMacroTexts(quint8 m, const QStringList &texts)
{
    store(QStringLiteral("macro%1count").arg(m), int(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        store(QStringLiteral("macro%1_%2").arg(m).arg(i), texts.at(i));
}

QVariant KorvoRGBProfile::pointerValue(PointerSettings::Setting setting) const
{
    return value(PointerSettings::key(setting), PointerSettings::fallback(setting));
}

void KorvoRGBProfile::setPointerValue(PointerSettings::Setting setting, const QVariant &v)
{
    if (isCurrent())
        PointerSettings::apply(setting, v);
    store(PointerSettings::key(setting), v);
}

int KorvoRGBProfile::cursorSpeed() const { return pointerValue(PointerSettings::CursorSpeed).toInt(); }
bool KorvoRGBProfile::acceleration() const { return pointerValue(PointerSettings::Acceleration).toBool(); }
int KorvoRGBProfile::doubleClickSpeed() const { return pointerValue(PointerSettings::DoubleClickSpeed).toInt(); }
int KorvoRGBProfile::verticalScrollLines() const { return pointerValue(PointerSettings::WheelLines).toInt(); }
void KorvoRGBProfile::setCursorSpeed(uint speed) { setPointerValue(PointerSettings::CursorSpeed, speed); }
void KorvoRGBProfile::setAcceleration(bool on) { setPointerValue(PointerSettings::Acceleration, on); }
void KorvoRGBProfile::setDoubleClickSpeed(uint speed) { setPointerValue(PointerSettings::DoubleClickSpeed, speed); }
void KorvoRGBProfile::setVerticalScrollLines(uint lines) { setPointerValue(PointerSettings::WheelLines, lines); }

int KorvoRGBProfile::pollingRate() const { return value(QStringLiteral("pollingRate"), 3).toInt(); }

bool KorvoRGBProfile::setPollingRate(uint index)
{
    const int v = C::pollingRateValue(int(index));
    if (v < 0)
        return false;
    // The settings keep the rate the mouse has.
    if (!owner->sendPollingRate(profileIndex, quint8(v)))
        return false;
    store(QStringLiteral("pollingRate"), index);
    return true;
}

int KorvoRGBProfile::liftOffSetting() const { return value(QStringLiteral("liftOffSetting"), 5).toInt(); }

void KorvoRGBProfile::setLiftOffSetting(uint index)
{
    if (isCurrent() && index > 9)
        return;
    store(QStringLiteral("liftOffSetting"), index);
}

bool KorvoRGBProfile::liftOffSettingEnabled() const
{
    return value(QStringLiteral("liftOffSettingEnalbed"), false).toBool();
}

void KorvoRGBProfile::setLiftOffSettingEnabled(bool on)
{
    store(QStringLiteral("liftOffSettingEnalbed"), on);
}

int KorvoRGBProfile::straightPathCorrection() const
{
    return value(QStringLiteral("straightPathCorrection"), 0).toInt();
}

void KorvoRGBProfile::setStraightPathCorrection(uint index)
{
    if (isCurrent() && index > 9)
        return;
    store(QStringLiteral("straightPathCorrection"), index);
}

bool KorvoRGBProfile::isUsingCustomizedColor() const
{
    return value(QStringLiteral("IsUsingCustomizedColor"), false).toBool();
}

void KorvoRGBProfile::setIsUsingCustomizedColor(bool on)
{
    store(QStringLiteral("IsUsingCustomizedColor"), on);
}

int KorvoRGBProfile::dpiLevelValue(uint stage)
{
    if (stage >= stageCount)
        return value(QStringLiteral("dpi%1").arg(stage), 0).toInt();
    owner->readBlock(C::readLighting(profileIndex), lighting.data());
    owner->closeCommandInterface();
    if (stage >= uint(C::DpiStages))
        return value(QStringLiteral("dpi%1").arg(stage), 0).toInt();
    return C::dpiValue(lighting[size_t(C::Lighting::DpiCodes + stage)], lighting[size_t(C::Lighting::DpiFlags + stage)]);
}

bool KorvoRGBProfile::setDPILevelValue(uint stage, int dpi)
{
    if (stage >= stageCount || stage >= uint(C::DpiStages))
        return false;
    const C::DpiCode coded = C::dpiCode(dpi);
    const bool read = owner->readBlock(C::readLighting(profileIndex), lighting.data());
    const Block had = lighting;
    lighting[size_t(C::Lighting::DpiCodes + stage)] = coded.code;
    lighting[size_t(C::Lighting::DpiFlags + stage)] = coded.flag;
    // A block that did not come is not the mouse's: writing the copy back would overwrite it.
    const bool written = read && owner->writeBlock(C::writeLighting(profileIndex), lightingBlock());
    if (written)
        owner->readBlock(C::readLighting(profileIndex), lighting.data());
    else
        lighting = had;
    // The settings keep the value the mouse has.
    if (written)
        store(QStringLiteral("dpi%1").arg(stage), dpi);
    owner->closeCommandInterface();
    return written;
}

// --- notifiers ---

QVariantList KorvoRGBProfile::notifier(quint8 k) const
{
    QVariantList items;
    const QString folder = ProgramFolder::path();
    for (int i = 0; i < NotifierItems; ++i) {
        QVariant item = value(notifierName(k, i), NotifierDefaults[i]);
        if (i == SoundFileItem || i == TimerFileItem) {
            const QString file = folder + QLatin1Char('/') + item.toString();
            item = QFileInfo(file).isFile() ? file : folder + QLatin1Char('/');
        }
        items.append(item);
    }
    return items;
}

void KorvoRGBProfile::setNotifier(quint8 k, const QVariantList &items)
{
    const QDir folder(ProgramFolder::path());
    for (int i = 0; i < items.size() && i < NotifierItems; ++i) {
        if (i == SoundFileItem || i == TimerFileItem) {
            const QString text = items.at(i).toString();
            const bool noFile = text.isEmpty() || text.endsWith(QLatin1Char('/')) || QFileInfo(text).isDir();
            store(notifierName(k, i), noFile ? QString() : folder.relativeFilePath(text));
        } else {
            store(notifierName(k, i), items.at(i));
        }
    }
}

QString KorvoRGBProfile::notifierFile(quint8 k, int item) const
{
    return ProgramFolder::path() + QLatin1Char('/') + value(notifierName(k, item), QString()).toString();
}

QString KorvoRGBProfile::soundNotifierFile(quint8 k) const { return notifierFile(k, SoundFileItem); }
QString KorvoRGBProfile::timerNotifierFile(quint8 k) const { return notifierFile(k, TimerFileItem); }
int KorvoRGBProfile::soundNotifierOption(quint8 k) const { return value(notifierName(k, 2), 0).toInt(); }
int KorvoRGBProfile::timerNotifierOption(quint8 k) const { return value(notifierName(k, 6), 0).toInt(); }

bool KorvoRGBProfile::isNotifierFileOn(quint8 k, int fileItem, int onItem)
{
    if (value(notifierName(k, fileItem), QString()).toString().isEmpty())
        return false;
    if (!QFileInfo(notifierFile(k, fileItem)).isFile()) {
        store(notifierName(k, fileItem), QString());
        return false;
    }
    return value(notifierName(k, onItem), false).toBool();
}

bool KorvoRGBProfile::isSoundNotifierOn(quint8 k) { return isNotifierFileOn(k, SoundFileItem, 0); }
bool KorvoRGBProfile::isTimerNotifierOn(quint8 k) { return isNotifierFileOn(k, TimerFileItem, 4); }
bool KorvoRGBProfile::hasNotifier(quint8 k) { return isSoundNotifierOn(k) || isTimerNotifierOn(k); }

// --- transfers ---

void KorvoRGBProfile::readFromDevice()
{
    lightingLoaded = owner->readBlock(C::readLighting(profileIndex), lighting.data());
    if (lightingLoaded)
        refreshMirrors();
    dpiStage = quint8(owner->queryDpiStage(profileIndex));
    keysLoaded = owner->readBlock(C::readKeys(profileIndex), keys.data());
    for (int i = 0; i < MacroBlocks; ++i)
        macrosLoaded[size_t(i)] = owner->readBlock(C::readMacro(quint8(firstMacroBlock() + i)), macros[size_t(i)].data());
    owner->closeCommandInterface();
}

quint8 KorvoRGBProfile::getDPILevel()
{
    // A mouse that does not answer keeps the stage it last reported.
    const int reported = owner->queryDpiStage(profileIndex);
    if (reported >= 0)
        dpiStage = quint8(reported);
    owner->closeCommandInterface();
    return dpiStage;
}

bool KorvoRGBProfile::selectStageInMouse(quint8 stage)
{
    const bool sent = owner->sendCommand(C::selectDpiStage(profileIndex, stage));
    const int reported = owner->queryDpiStage(profileIndex);
    // A mouse that took the stage and then gave no answer holds what it took.
    if (reported >= 0)
        dpiStage = quint8(reported);
    else if (sent)
        dpiStage = stage;
    owner->closeCommandInterface();
    return sent && dpiStage == stage;
}

bool KorvoRGBProfile::setDPILevel(uint stage)
{
    return selectStageInMouse(quint8(stage));
}

bool KorvoRGBProfile::loadKeys()
{
    if (!keysLoaded) {
        Block read{};
        keysLoaded = owner->readBlock(C::readKeys(profileIndex), read.data());
        if (keysLoaded)
            keys = read;
        else
            qCWarning(lcKorvoRGB) << "profile" << profileIndex << ": key block not loaded, nothing written";
    }
    return keysLoaded;
}

bool KorvoRGBProfile::writeKeyBlock()
{
    if (!loadKeys()) {
        owner->closeCommandInterface();
        return false;
    }
    const QByteArray block = C::fixedKeyBlock(keyBlock());
    std::copy(block.cbegin(), block.cend(), keys.begin());
    // Taken once the block went: a failed read back leaves the copy as written.
    const bool written = owner->writeBlock(C::writeKeys(profileIndex), block);
    if (written)
        owner->readBlock(C::readKeys(profileIndex), keys.data());
    owner->closeCommandInterface();
    return written;
}

bool KorvoRGBProfile::setKeyDefinition(quint8 k, const std::array<quint8, 4> &definition, const QStringList *arguments)
{
    if (!loadKeys()) {
        owner->closeCommandInterface();
        return false;
    }
    const auto kept = keys;
    if (k < KorvoRGB::KeyCount)
        std::copy(definition.cbegin(), definition.cend(), keys.begin() + k * C::KeyEntrySize);
    // A block the mouse refused leaves the copy and the key's arguments as the mouse has them.
    if (!writeKeyBlock()) {
        keys = kept;
        return false;
    }
    if (arguments && k < KorvoRGB::KeyCount)
        setKeyArguments(k, *arguments);
    return k >= KorvoRGB::KeyCount || keyDefinition(k) == definition;
}

void KorvoRGBProfile::keepKeyDefinition(quint8 k, const std::array<quint8, 4> &definition)
{
    if (!loadKeys()) {
        owner->closeCommandInterface();
        return;
    }
    if (k < KorvoRGB::KeyCount)
        std::copy(definition.cbegin(), definition.cend(), keys.begin() + k * C::KeyEntrySize);
}

bool KorvoRGBProfile::restoreDefaultKey(quint8 k)
{
    if (!loadKeys()) {
        owner->closeCommandInterface();
        return false;
    }
    const auto kept = keys;
    if (const auto factory = C::factoryKey(k))
        std::copy(factory->cbegin(), factory->cend(), keys.begin() + k * C::KeyEntrySize);
    if (writeKeyBlock())
        return true;
    keys = kept;
    return false;
}

// --- lighting ---

bool KorvoRGBProfile::readLighting()
{
    return owner->readBlock(C::readLighting(profileIndex), lighting.data());
}

bool KorvoRGBProfile::writeLightingBack()
{
    return owner->writeBlock(C::writeLighting(profileIndex), lightingBlock());
}

bool KorvoRGBProfile::loadLighting()
{
    // The mirrors (the remembered own colours among them) come from the first block that reads.
    if (!lightingLoaded && readLighting()) {
        lightingLoaded = true;
        refreshMirrors();
    }
    return lightingLoaded;
}

bool KorvoRGBProfile::changeLighting(const std::function<void()> &change)
{
    // The block is changed from what the mouse holds now; one that did not read is not written.
    if (!loadLighting() || !readLighting()) {
        owner->closeCommandInterface();
        return false;
    }
    const Block held = lighting;
    change();
    // A block the mouse refused leaves the copy as the mouse has it; one it took stays as
    // written when the read back fails.
    const bool taken = owner->writeBlock(C::writeLighting(profileIndex), lightingBlock());
    if (!taken)
        lighting = held;
    else
        readLighting();
    owner->closeCommandInterface();
    return taken;
}

void KorvoRGBProfile::refreshMirrors()
{
    std::copy_n(lighting.cbegin() + C::Lighting::LedModel, C::LedModelSize, ledModel.begin());
    std::copy_n(lighting.cbegin() + C::Lighting::Colours, C::ColoursSize, ledColours.begin());
    std::copy_n(lighting.cbegin() + C::Lighting::Logo, C::LogoSize, logo.begin());
}

QByteArray KorvoRGBProfile::ledModelMirror() const
{
    return QByteArray(reinterpret_cast<const char *>(ledModel.data()), C::LedModelSize);
}

QByteArray KorvoRGBProfile::ledColourMirror() const
{
    return QByteArray(reinterpret_cast<const char *>(ledColours.data()), C::ColoursSize);
}

QByteArray KorvoRGBProfile::logoMirror() const
{
    return QByteArray(reinterpret_cast<const char *>(logo.data()), C::LogoSize);
}

void KorvoRGBProfile::getLedModel(quint8 *out)
{
    readLighting();
    std::copy_n(lighting.cbegin() + C::Lighting::LedModel, C::LedModelSize, ledModel.begin());
    std::copy(ledModel.cbegin(), ledModel.cend(), out);
    owner->closeCommandInterface();
}

bool KorvoRGBProfile::setLedModel(quint32 value)
{
    const bool taken = changeLighting([&] {
        for (int i = 0; i < C::LedModelSize; ++i)
            lighting[size_t(C::Lighting::LedModel + i)] = quint8(value >> (8 * i));
        lighting[C::Lighting::Marker] = C::LightingMarker;
    });
    std::copy_n(lighting.cbegin() + C::Lighting::LedModel, C::LedModelSize, ledModel.begin());
    return taken;
}

void KorvoRGBProfile::getLedColor(quint8 i, quint8 *out)
{
    const int o = C::colourOffset(i);
    if (o < 0)
        return;
    readLighting();
    std::copy_n(lighting.cbegin() + o, 3, ledColours.begin() + (o - C::Lighting::Colours));
    std::copy_n(lighting.cbegin() + o, 3, out);
    owner->closeCommandInterface();
}

bool KorvoRGBProfile::setLedColor(quint8 i, quint32 rgb)
{
    const quint8 colour[3] = {quint8(rgb), quint8(rgb >> 8), quint8(rgb >> 16)};
    const int o = C::colourOffset(i);
    const bool taken = changeLighting([&] {
        if (o >= 0) {
            std::copy_n(colour, 3, lighting.begin() + o);
        } else {
            for (int c = 1; c <= C::ColourCount; ++c)
                std::copy_n(colour, 3, lighting.begin() + C::colourOffset(c));
        }
    });
    // The remembered own colours follow a single colour only.
    if (o >= 0)
        std::copy_n(lighting.cbegin() + o, 3, ledColours.begin() + (o - C::Lighting::Colours));
    return taken;
}

void KorvoRGBProfile::getLedColorSequence(quint8 *out)
{
    readLighting();
    std::copy_n(lighting.cbegin() + C::Lighting::Colours, C::ColoursSize, ledColours.begin());
    std::copy(ledColours.cbegin(), ledColours.cend(), out);
}

bool KorvoRGBProfile::setLogoMode(quint8 mode)
{
    // A block that did not read is not written, and its copy keeps what the mouse last gave.
    if (!readLighting()) {
        owner->closeCommandInterface();
        return false;
    }
    const Block had = lighting;
    const C::LogoMode m = C::logoMode(mode);
    std::copy(m.bytes.cbegin(), m.bytes.cend(), lighting.begin() + C::Lighting::Logo);
    bool written = true;
    for (int i = 0; i < m.writes && written; ++i)
        written = writeLightingBack();
    if (!written) {
        lighting = had;
        owner->closeCommandInterface();
        return false;
    }
    if (m.writes == 1) {
        readLighting();
        owner->closeCommandInterface();
    }
    return true;
}

void KorvoRGBProfile::getLogoMode(quint8 *out)
{
    readLighting();
    std::copy_n(lighting.cbegin() + C::Lighting::Logo, C::LogoSize, logo.begin());
    std::copy(logo.cbegin(), logo.cend(), out);
    owner->closeCommandInterface();
}

bool KorvoRGBProfile::setPalette(const QByteArray &palette, bool preset)
{
    const QByteArray colours = preset ? palette : ledColourMirror();
    const bool taken =
        changeLighting([&] { std::copy(colours.cbegin(), colours.cend(), lighting.begin() + C::Lighting::Colours); });
    std::copy_n(lighting.cbegin() + C::Lighting::Colours, C::ColoursSize, ledColours.begin());
    return taken;
}

bool KorvoRGBProfile::setLedColorByDefaultSequence(bool preset)
{
    return setPalette(C::palette(C::Palette::Rainbow), preset);
}

bool KorvoRGBProfile::setLedColorByDefaultZaruze(bool preset)
{
    return setPalette(C::palette(C::Palette::Red), preset);
}

bool KorvoRGBProfile::setLedColorByDefaultAurora(bool preset)
{
    return setPalette(C::palette(C::Palette::Aurora), preset);
}

// --- keys ---

std::array<quint8, 4> KorvoRGBProfile::keyDefinition(quint8 k, QStringList *arguments) const
{
    std::array<quint8, 4> d{};
    if (k < KorvoRGB::KeyCount)
        std::copy_n(keys.cbegin() + k * C::KeyEntrySize, 4, d.begin());
    if (arguments)
        *arguments = keyArguments(k);
    return d;
}

quint32 KorvoRGBProfile::keyValue(quint8 k) const
{
    const auto d = keyDefinition(k);
    return C::definitionValue(d.data());
}

bool KorvoRGBProfile::isLeftClickKey(quint8 k) const
{
    return keyValue(k) == C::LeftClick;
}

bool KorvoRGBProfile::isDefaultKey(uint k) const
{
    const auto factory = C::factoryKey(int(k));
    return factory && keyDefinition(quint8(k)) == *factory;
}

quint8 KorvoRGBProfile::macroBlockIndex(quint8 m) const
{
    const int i = int(m) - firstMacroBlock();
    return i >= 0 && i < MacroBlocks ? quint8(i) : 0;
}

quint16 KorvoRGBProfile::macroRepeatCount(quint8 m) const
{
    const Block &b = macros[macroBlockIndex(m)];
    return quint16(b[0] << 8 | b[1]);
}

QByteArray KorvoRGBProfile::macroBlock(quint8 m) const
{
    return bytes(macros[macroBlockIndex(m)]);
}
