#include "devices/korvoq7/korvorgbq7profile.h"

#include "devices/korvoq7/korvorgbq7.h"
#include "framework/deviceshell.h"
#include "framework/macrodrask.h"
#include "framework/macroquarilrgb.h"
#include "framework/profilehotkey.h"
#include "framework/profilesettings.h"
#include "framework/programfolder.h"
#include "libs/korvoq7/ketrel.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

constexpr std::array<uchar, 21> DefaultPalette = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                                                   0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0xFF};
constexpr uchar FactoryEffects[] = {0, 3, 6, 9, 5};
constexpr uint FactoryDpiValues[6] = {1250, 1750, 2500, 3500, 5000, 7000};

// Notifier items: the two files are kept relative to the program folder.
enum NotifierItem {
    NotifierSoundOn,
    NotifierSoundFile,
    NotifierSoundOption,
    NotifierWindowFlag,
    NotifierTimerOn,
    NotifierTimerFile,
    NotifierTimerOption,
    NotifierItems
};

QString absolute(const QString &relative)
{
    return ProgramFolder::path() + QLatin1Char('/') + relative;
}

QString relativeToProgram(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    return QDir(ProgramFolder::path()).relativeFilePath(path);
}

} // namespace

KorvoRGBQ7Profile::KorvoRGBQ7Profile(KorvoRGBQ7 *owner, uchar index)
    : QObject(owner), owner(owner), profileIndex(index)
{
    cache.stageLimit = uchar(owner->dpiStageCount());
    readFromDevice();
}

bool KorvoRGBQ7Profile::isCurrent() const
{
    return owner->currentProfileIndex() == profileIndex;
}

// --- settings file ---

QString KorvoRGBQ7Profile::key(const QString &suffix) const
{
    return QStringLiteral("Profile") + QString::number(profileIndex) + QLatin1Char('/') + suffix;
}

QVariant KorvoRGBQ7Profile::value(const QString &suffix, const QVariant &defaultValue) const
{
    QSettings *s = owner->settings();
    return s ? s->value(key(suffix), defaultValue) : defaultValue;
}

void KorvoRGBQ7Profile::store(const QString &suffix, const QVariant &v)
{
    if (QSettings *s = owner->settings())
        s->setValue(key(suffix), v);
}

void KorvoRGBQ7Profile::sync()
{
    if (syncHeld)
        return;
    if (QSettings *s = owner->settings())
        s->sync();
}

QString KorvoRGBQ7Profile::name() const
{
    return value(QStringLiteral("name"), tr("Profile") + QLatin1Char(' ') + QString::number(profileIndex + 1)).toString();
}

void KorvoRGBQ7Profile::setName(const QString &name)
{
    store(QStringLiteral("name"), name);
    sync();
}

QString KorvoRGBQ7Profile::matchApplication(int i) const
{
    return value(QStringLiteral("matchAP") + QString::number(i), QString()).toString();
}

void KorvoRGBQ7Profile::setMatchApplication(int i, const QString &fileName)
{
    if (i < 0 || i > 2)
        return;
    store(QStringLiteral("matchAP") + QString::number(i), fileName);
    sync();
}

QString KorvoRGBQ7Profile::hotKey() const
{
    return value(QStringLiteral("hotkey"), QString()).toString();
}

QString KorvoRGBQ7Profile::setHotKey(const QString &text)
{
    QStringList others;
    for (const KorvoRGBQ7Profile *other : owner->profiles()) {
        if (other != this)
            others << other->hotKey();
    }
    return ProfileHotKey::assign(text, others, [this](const QString &key) {
        store(QStringLiteral("hotkey"), key);
        sync();
    });
}

QVariant KorvoRGBQ7Profile::pointerValue(PointerSettings::Setting setting) const
{
    return value(PointerSettings::key(setting), PointerSettings::fallback(setting));
}

void KorvoRGBQ7Profile::setPointerValue(PointerSettings::Setting setting, const QVariant &v)
{
    if (isCurrent())
        PointerSettings::apply(setting, v);
    store(PointerSettings::key(setting), v);
}

int KorvoRGBQ7Profile::cursorSpeed() const { return pointerValue(PointerSettings::CursorSpeed).toInt(); }
bool KorvoRGBQ7Profile::acceleration() const { return pointerValue(PointerSettings::Acceleration).toBool(); }
int KorvoRGBQ7Profile::doubleClickSpeed() const { return pointerValue(PointerSettings::DoubleClickSpeed).toInt(); }
int KorvoRGBQ7Profile::verticalScrollLines() const { return pointerValue(PointerSettings::WheelLines).toInt(); }
void KorvoRGBQ7Profile::setCursorSpeed(int v) { setPointerValue(PointerSettings::CursorSpeed, uint(v)); }
void KorvoRGBQ7Profile::setAcceleration(bool v) { setPointerValue(PointerSettings::Acceleration, v); }
void KorvoRGBQ7Profile::setDoubleClickSpeed(int v) { setPointerValue(PointerSettings::DoubleClickSpeed, uint(v)); }
void KorvoRGBQ7Profile::setVerticalScrollLines(int v) { setPointerValue(PointerSettings::WheelLines, uint(v)); }

int KorvoRGBQ7Profile::pollingRate() const
{
    return value(QStringLiteral("pollingRate"), 3).toInt();
}

bool KorvoRGBQ7Profile::sendSetting(std::function<bool()> send, std::function<void()> putBack)
{
    HidChange change;
    // The library keeps what it sent even when the mouse refused it: what the mouse holds is
    // put back into it.
    change.send(std::move(send)).undo(std::move(putBack));
    return change.run() == HidChange::End::Taken;
}

bool KorvoRGBQ7Profile::setPollingRate(int rate)
{
    if (Ketrel *k = owner->libraryForChange()) {
        const uchar index = profileIndex;
        const uchar before = k->hidGetReportRate(index);
        if (!sendSetting([k, index, rate] { return k->hidSetReportRate(index, uchar(rate)); },
                         [k, index, before] { k->hidSetReportRate(index, before); }))
            return false;
    }
    store(QStringLiteral("pollingRate"), uint(rate));
    return true;
}

int KorvoRGBQ7Profile::liftOffSetting() const
{
    return value(QStringLiteral("liftOffSetting"), 5).toInt();
}

void KorvoRGBQ7Profile::setLiftOffSetting(int v)
{
    if (isCurrent() && (v < 0 || v > 9))
        return;
    store(QStringLiteral("liftOffSetting"), uint(v));
}

bool KorvoRGBQ7Profile::liftOffSettingEnabled() const
{
    // The key's spelling is the one existing settings files carry.
    return value(QStringLiteral("liftOffSettingEnalbed"), false).toBool();
}

void KorvoRGBQ7Profile::setLiftOffSettingEnabled(bool on)
{
    store(QStringLiteral("liftOffSettingEnalbed"), on);
}

int KorvoRGBQ7Profile::straightPathCorrection() const
{
    return value(QStringLiteral("straightPathCorrection"), 0).toInt();
}

void KorvoRGBQ7Profile::setStraightPathCorrection(int v)
{
    if (isCurrent() && (v < 0 || v > 9))
        return;
    store(QStringLiteral("straightPathCorrection"), uint(v));
}

bool KorvoRGBQ7Profile::isUsingCustomizedColor() const
{
    return value(QStringLiteral("IsUsingCustomizedColor"), false).toBool();
}

void KorvoRGBQ7Profile::setIsUsingCustomizedColor(bool on)
{
    store(QStringLiteral("IsUsingCustomizedColor"), on);
}

uint KorvoRGBQ7Profile::dpiValue(uint stage)
{
    if (stage > cache.stageLimit)
        return value(QStringLiteral("dpi") + QString::number(stage), 0).toUInt();
    uint dpi = 0;
    bool flag = false;
    if (Ketrel *k = owner->library())
        k->hidGetDPISetting(profileIndex, uchar(stage), dpi, flag);
    return dpi;
}

void KorvoRGBQ7Profile::setDPIValue(uint stage, uint dpi)
{
    if (stage > cache.stageLimit)
        return;
    if (Ketrel *k = owner->libraryForChange()) {
        const uchar index = profileIndex;
        uint before = 0;
        bool flag = false;
        k->hidGetDPISetting(index, uchar(stage), before, flag);
        if (!sendSetting([k, index, stage, dpi] { return k->hidSetDPISetting(index, uchar(stage), dpi, false); },
                         [k, index, stage, before, flag] { k->hidSetDPISetting(index, uchar(stage), before, flag); }))
            return;
    }
    store(QStringLiteral("dpi") + QString::number(stage), dpi);
}

QStringList KorvoRGBQ7Profile::keyArguments(int k) const
{
    const QSettings *s = owner->settings();
    return s ? readSettingsList(*s, key(QStringLiteral("key") + QString::number(k)), KeyArgumentLimit) : QStringList();
}

void KorvoRGBQ7Profile::setKeyArguments(int k, const QStringList &list)
{
    if (QSettings *s = owner->settings())
        writeSettingsList(*s, key(QStringLiteral("key") + QString::number(k)), list);
}

QStringList KorvoRGBQ7Profile::macroTexts(int k) const
{
    const QString prefix = QStringLiteral("macro") + QString::number(k);
    const int n = value(prefix + QStringLiteral("count"), 0).toInt();
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(value(prefix + QLatin1Char('_') + QString::number(i), QString()).toString());
    return list;
}

void KorvoRGBQ7Profile::setMacroTexts(int k, const QStringList &list)
{
    const QString prefix = QStringLiteral("macro") + QString::number(k);
    store(prefix + QStringLiteral("count"), uint(list.size()));
    for (int i = 0; i < list.size(); ++i)
        store(prefix + QLatin1Char('_') + QString::number(i), list.at(i));
}

// --- notifiers ---

QVariantList KorvoRGBQ7Profile::notifier(int k) const
{
    const QString prefix = QStringLiteral("key") + QString::number(k) + QStringLiteral("_notifier");
    const QVariant defaults[NotifierItems] = {false, QString(), 0, false, false, QString(), 0};
    QVariantList items;
    for (int i = 0; i < NotifierItems; ++i) {
        QVariant v = value(prefix + QString::number(i), defaults[i]);
        if (i == NotifierSoundFile || i == NotifierTimerFile) {
            const QString path = absolute(v.toString());
            v = QFileInfo(path).isFile() ? path : ProgramFolder::path() + QLatin1Char('/');
        } else if (i == NotifierSoundOption || i == NotifierTimerOption) {
            v = v.toInt();
        } else {
            v = v.toBool();
        }
        items.append(v);
    }
    return items;
}

void KorvoRGBQ7Profile::setNotifier(int k, const QVariantList &values)
{
    const QString prefix = QStringLiteral("key") + QString::number(k) + QStringLiteral("_notifier");
    for (int i = 0; i < values.size() && i < NotifierItems; ++i) {
        QVariant v = values.at(i);
        if (i == NotifierSoundFile || i == NotifierTimerFile)
            v = relativeToProgram(v.toString());
        store(prefix + QString::number(i), v);
    }
}

int KorvoRGBQ7Profile::soundNotifierOption(int k) const
{
    return value(QStringLiteral("key%1_notifier2").arg(k), 0).toInt();
}

int KorvoRGBQ7Profile::timerNotifierOption(int k) const
{
    return value(QStringLiteral("key%1_notifier6").arg(k), 0).toInt();
}

QString KorvoRGBQ7Profile::soundNotifierFile(int k) const
{
    return absolute(value(QStringLiteral("key%1_notifier1").arg(k), QString()).toString());
}

QString KorvoRGBQ7Profile::timerNotifierFile(int k) const
{
    return absolute(value(QStringLiteral("key%1_notifier5").arg(k), QString()).toString());
}

bool KorvoRGBQ7Profile::isNotifierFileOn(int k, int fileItem, int onItem)
{
    const QString fileKey = QStringLiteral("key%1_notifier%2").arg(k).arg(fileItem);
    const QString stored = value(fileKey, QString()).toString();
    if (stored.isEmpty())
        return false;
    if (!QFileInfo(absolute(stored)).isFile()) {
        store(fileKey, QString());
        return false;
    }
    return value(QStringLiteral("key%1_notifier%2").arg(k).arg(onItem), false).toBool();
}

bool KorvoRGBQ7Profile::isSoundNotifierOn(int k)
{
    return isNotifierFileOn(k, NotifierSoundFile, NotifierSoundOn);
}

bool KorvoRGBQ7Profile::isTimerNotifierOn(int k)
{
    return isNotifierFileOn(k, NotifierTimerFile, NotifierTimerOn);
}

bool KorvoRGBQ7Profile::hasNotifier(int k)
{
    const bool sound = isSoundNotifierOn(k);
    const bool timer = isTimerNotifierOn(k);
    return sound || timer;
}

// --- what the mouse holds ---

uchar KorvoRGBQ7Profile::dpiStage()
{
    Ketrel *k = owner->library();
    cache.dpiStage = k ? k->hidGetDPIStage(profileIndex) : 0;
    return cache.dpiStage;
}

uchar KorvoRGBQ7Profile::setDPIStage(uchar stage)
{
    if (Ketrel *k = owner->libraryForChange()) {
        const uchar index = profileIndex;
        const uchar before = k->hidGetDPIStage(index);
        sendSetting([k, index, stage] { return k->hidSetDPIStage(index, stage); },
                    [k, index, before] { k->hidSetDPIStage(index, before); });
        cache.dpiStage = k->hidGetDPIStage(profileIndex);
    }
    return cache.dpiStage;
}

std::array<uchar, 4> KorvoRGBQ7Profile::ledModel()
{
    if (Ketrel *k = owner->library()) {
        bool option = false;
        k->hidGetLED(profileIndex, cache.ledModel[0], cache.ledModel[1], cache.ledModel[2], option);
        cache.ledModel[3] = option;
    }
    return cache.ledModel;
}

void KorvoRGBQ7Profile::setLedModel(quint32 model)
{
    Ketrel *k = owner->libraryForChange();
    if (!k)
        return;
    const uchar index = profileIndex;
    const std::array<uchar, 4> before = ledModel();
    sendSetting(
        [k, index, model] {
            return k->hidSetLED(index, uchar(model), uchar(model >> 8), uchar(model >> 16), (model >> 24) != 0);
        },
                [k, index, before] { k->hidSetLED(index, before[0], before[1], before[2], before[3] != 0); });
    ledModel();
}

std::array<uchar, 3> KorvoRGBQ7Profile::ledColor(uchar i)
{
    if (i > 6)
        return {};
    if (Ketrel *k = owner->library())
        k->hidGetLEDColor(profileIndex, cache.colours.data());
    return {cache.colours[3 * i], cache.colours[3 * i + 1], cache.colours[3 * i + 2]};
}

void KorvoRGBQ7Profile::setLedColor(uchar i, quint32 rgb)
{
    if (i > 6)
        return;
    // First: a read now gives the colours the change starts from.
    Ketrel *k = owner->libraryForChange();
    const auto withColour = [i, rgb](std::array<uchar, 21> colours) {
        colours[3 * i] = uchar(rgb);
        colours[3 * i + 1] = uchar(rgb >> 8);
        colours[3 * i + 2] = uchar(rgb >> 16);
        return colours;
    };
    if (!k) {
        cache.colours = withColour(cache.colours);
        return;
    }
    std::array<uchar, 21> held{};
    k->hidGetLEDColor(profileIndex, held.data());
    coloursChange(k, held, withColour(held)).run();
}

std::array<uchar, 21> KorvoRGBQ7Profile::ledColors()
{
    if (Ketrel *k = owner->library())
        k->hidGetLEDColor(profileIndex, cache.colours.data());
    return cache.colours;
}

HidChange KorvoRGBQ7Profile::ledColoursChange(bool useDefaults)
{
    HidChange change;
    Ketrel *k = owner->libraryForChange();
    if (!k)
        return change;
    std::array<uchar, 21> held{};
    k->hidGetLEDColor(profileIndex, held.data());
    return coloursChange(k, held, useDefaults ? DefaultPalette : held);
}

HidChange KorvoRGBQ7Profile::coloursChange(Ketrel *k, const std::array<uchar, 21> &held, const std::array<uchar, 21> &wanted)
{
    HidChange change;
    const uchar index = profileIndex;
    change.send([k, index, sent = wanted]() mutable { return k->hidSetLEDColor(index, sent.data()); })
        .commit([this, wanted] { cache.colours = wanted; })
        // The library keeps what it sent even when the mouse refused it: put back what the mouse
        // holds, so that the refused colours do not show as applied.
        .undo([this, k, index, kept = held]() mutable {
            k->hidSetLEDColor(index, kept.data());
            k->hidGetLEDColor(index, cache.colours.data());
        });
    return change;
}

void KorvoRGBQ7Profile::resendLedColors(bool useDefaults)
{
    ledColoursChange(useDefaults).run();
}

bool KorvoRGBQ7Profile::ledPower()
{
    Ketrel *k = owner->library();
    cache.ledPower = k && k->hidGetLEDPower(profileIndex);
    return cache.ledPower;
}

bool KorvoRGBQ7Profile::setLedPower(bool on)
{
    if (Ketrel *k = owner->libraryForChange()) {
        const bool before = k->hidGetLEDPower(profileIndex);
        const uchar index = profileIndex;
        HidChange change;
        change.send([k, index, on] { return k->hidSetLEDPower(index, on); })
            .commit([this, on] { cache.ledPower = on; })
            // The library keeps what it sent: put back what the mouse holds.
            .undo([this, k, index, before] {
                k->hidSetLEDPower(index, before);
                cache.ledPower = k->hidGetLEDPower(index);
            });
        change.run();
    }
    return cache.ledPower;
}

uchar KorvoRGBQ7Profile::dpisLedSpeed()
{
    Ketrel *k = owner->library();
    cache.dpiLedSpeed = k ? k->hidGetDPIsLED(profileIndex) : 0;
    return cache.dpiLedSpeed;
}

uchar KorvoRGBQ7Profile::setDPIsLedSpeed(uchar speed)
{
    if (Ketrel *k = owner->libraryForChange()) {
        const uchar index = profileIndex;
        const uchar before = k->hidGetDPIsLED(index);
        sendSetting([k, index, speed] { return k->hidSetDPIsLED(index, speed); },
                    [k, index, before] { k->hidSetDPIsLED(index, before); });
        cache.dpiLedSpeed = k->hidGetDPIsLED(profileIndex);
    }
    return cache.dpiLedSpeed;
}

uchar KorvoRGBQ7Profile::dpisLedColorIndex(uchar stage)
{
    owner->readDPIsLEDColors(profileIndex, cache.dpiLedColours.data());
    return stage < 8 ? cache.dpiLedColours[stage] : 0;
}

void KorvoRGBQ7Profile::setDPIsLedColorIndex(uchar stage, uchar colour)
{
    if (stage > 7 || colour > 7)
        return;
    Ketrel *k = owner->libraryForChange();
    std::array<uchar, 8> before = cache.dpiLedColours;
    cache.dpiLedColours[stage] = colour;
    if (k) {
        k->hidGetDPIsLEDColor(profileIndex, before.data());
        if (!k->hidSetDPIsLEDColor(profileIndex, cache.dpiLedColours.data()))
            k->hidSetDPIsLEDColor(profileIndex, before.data());
        owner->readDPIsLEDColors(profileIndex, cache.dpiLedColours.data());
    }
}

bool KorvoRGBQ7Profile::dpisLedPower()
{
    cache.dpiLedPower = owner->readDPIsLEDPower(profileIndex);
    return cache.dpiLedPower;
}

bool KorvoRGBQ7Profile::setDPIsLedPower(bool on)
{
    if (Ketrel *k = owner->libraryForChange()) {
        const uchar index = profileIndex;
        const bool before = k->hidGetDPIsLEDPower(index);
        sendSetting([k, index, on] { return k->hidSetDPIsLEDPower(index, on); },
                    [k, index, before] { k->hidSetDPIsLEDPower(index, before); });
        cache.dpiLedPower = owner->readDPIsLEDPower(profileIndex);
    }
    return cache.dpiLedPower;
}

void KorvoRGBQ7Profile::readFromDevice()
{
    Ketrel *k = owner->library();
    if (!k) {
        const uchar limit = cache.stageLimit;
        cache = Cache();
        cache.stageLimit = limit;
        return;
    }
    bool option = false;
    k->hidGetLED(profileIndex, cache.ledModel[0], cache.ledModel[1], cache.ledModel[2], option);
    cache.ledModel[3] = option;
    k->hidGetLEDColor(profileIndex, cache.colours.data());
    cache.ledPower = k->hidGetLEDPower(profileIndex);
    cache.dpiLedSpeed = k->hidGetDPIsLED(profileIndex);
    owner->readDPIsLEDColors(profileIndex, cache.dpiLedColours.data());
    cache.dpiLedPower = owner->readDPIsLEDPower(profileIndex);
    cache.dpiStage = k->hidGetDPIStage(profileIndex);
    owner->readKeyMatrix(profileIndex, cache.keyRecords.data());
}

bool KorvoRGBQ7Profile::writeToDevice(bool restoreDefaults)
{
    Ketrel *k = owner->libraryForChange();
    if (!k)
        return false;
    bool taken = k->hidSetDPIStage(profileIndex, cache.dpiStage);
    taken = k->hidSetKeymatrix(profileIndex, cache.keyRecords.data()) && taken;
    if (restoreDefaults) {
        setLedModel(quint32(FactoryEffects[profileIndex % std::size(FactoryEffects)]) | 9u << 16 | 1u << 24);
        cache.colours[0] = 0xFF;
        cache.colours[1] = 0x00;
        cache.colours[2] = 0x00;
        k->hidSetLEDColor(profileIndex, cache.colours.data());
        k->hidGetLEDColor(profileIndex, cache.colours.data());
        resendLedColors(true);
        k->hidSetLEDPower(profileIndex, true);
        cache.ledPower = k->hidGetLEDPower(profileIndex);
        k->hidSetDPIsLEDPower(profileIndex, true);
    } else {
        const std::array<uchar, 4> m = cache.ledModel;
        setLedModel(quint32(m[0]) | quint32(m[1]) << 8 | quint32(m[2]) << 16 | quint32(m[3] != 0) << 24);
        taken = k->hidSetLEDColor(profileIndex, cache.colours.data()) && taken;
        resendLedColors(false);
        taken = k->hidSetLEDPower(profileIndex, cache.ledPower) && taken;
        cache.ledPower = k->hidGetLEDPower(profileIndex);
        taken = k->hidSetDPIsLED(profileIndex, cache.dpiLedSpeed) && taken;
        cache.dpiLedSpeed = k->hidGetDPIsLED(profileIndex);
        taken = k->hidSetDPIsLEDColor(profileIndex, cache.dpiLedColours.data()) && taken;
        taken = k->hidSetDPIsLEDPower(profileIndex, cache.dpiLedPower) && taken;
    }
    cache.dpiLedPower = owner->readDPIsLEDPower(profileIndex);
    return taken;
}

bool KorvoRGBQ7Profile::reset()
{
    // The mouse first, stopping at the first step it does not take; the program's own settings
    // follow only a reset it took whole. Either way the copy is read again from the mouse.
    const int failed = owner->failedWrites();
    const auto taken = [&] { return owner->failedWrites() == failed; };
    const auto answer = [&](bool whole) {
        // The library's copies keep every default the mouse did not take: they go back to what
        // it holds, or the next send would carry them.
        if (Ketrel *k = owner->library(); k && !whole)
            k->restoreBlockCopies(k->heldBlockCopies());
        readFromDevice();
        return whole;
    };
    if (!writeToDevice(true) || !taken())
        return answer(false);
    for (int k = 0; k < KorvoRGBQ7::UserKeys && taken(); ++k)
        resetKeyDefinition(k);
    if (!taken())
        return answer(false);
    if (Ketrel *k = owner->library()) {
        if (!k->hidSetDPIStage(profileIndex, 1))
            return answer(false);
        cache.dpiStage = k->hidGetDPIStage(profileIndex);
    }
    setPollingRate(3);
    for (uint s = 0; s < 6 && taken(); ++s)
        setDPIValue(s, FactoryDpiValues[s]);
    if (!taken())
        return answer(false);
    resetProgramSettings(*this);
    store(QStringLiteral("liftOffSetting"), 5u);
    setLiftOffSettingEnabled(false);
    for (int k = 0; k < KorvoRGBQ7::UserKeys; ++k)
        setNotifier(k, {false, QString(), 0, false, false, QString(), 0});
    return answer(true);
}

// --- key definitions ---

KorvoRGBQ7Profile::KeyDefinition KorvoRGBQ7Profile::factoryDefinition(int key)
{
    static constexpr KeyDefinition Factory[KorvoRGBQ7::UserKeys] = {
        {0x01, 0x00, 0xF0, 0x00}, {0x01, 0x00, 0xF1, 0x00}, {0x01, 0x00, 0xF2, 0x00}, {0x01, 0x00, 0xF3, 0x00},
        {0x01, 0x00, 0xF4, 0x00}, {0x07, 0x00, 0x01, 0x00}, {0x07, 0x00, 0x02, 0x00}, {0x07, 0x00, 0x00, 0x00},
    };
    return key >= 0 && key < KorvoRGBQ7::UserKeys ? Factory[key] : KeyDefinition{};
}

KorvoRGBQ7Profile::KeyDefinition KorvoRGBQ7Profile::keyDefinition(int key, QStringList *arguments) const
{
    KeyDefinition d{};
    QString macroFile;
    owner->getKeyDefinition(profileIndex, uchar(key), d.data(), macroFile);
    if (arguments)
        *arguments = keyArguments(key);
    return d;
}

KorvoRGBQ7Profile::KeyDefinition KorvoRGBQ7Profile::setKeyDefinition(int key, const KeyDefinition &definition,
                                                                     const QStringList *arguments,
                                                                     const QString &macroFile, bool *taken)
{
    const bool sent = owner->setKeyDefinition(profileIndex, uchar(key), definition.data(), macroFile);
    if (taken)
        *taken = sent;
    if (sent) {
        owner->readKeyMatrix(profileIndex, cache.keyRecords.data());
        if (arguments)
            setKeyArguments(key, *arguments);
    } else {
        restoreKeyRecords();
    }
    return keyDefinition(key);
}

void KorvoRGBQ7Profile::restoreKeyRecords()
{
    Ketrel *k = owner->library();
    if (!k)
        return;
    // A refused send leaves the library's copy changed: it gets the records the mouse holds.
    std::array<uchar, 40> copy{};
    k->hidGetKeymatrix(profileIndex, copy.data());
    if (copy != cache.keyRecords) {
        copy = cache.keyRecords;
        k->hidSetKeymatrix(profileIndex, copy.data());
    }
}

bool KorvoRGBQ7Profile::resetKeyDefinition(int key)
{
    if (key < 0 || key >= KorvoRGBQ7::UserKeys)
        return false;
    bool taken = false;
    setKeyDefinition(key, factoryDefinition(key), nullptr, QString(), &taken);
    return taken;
}

bool KorvoRGBQ7Profile::isDefaultKeyDefinition(int key) const
{
    if (key < 0 || key >= KorvoRGBQ7::UserKeys)
        return false;
    return keyDefinition(key) == factoryDefinition(key);
}

bool KorvoRGBQ7Profile::isLeftClickKey(int key) const
{
    return keyDefinition(key) == KeyDefinition{0x01, 0x00, 0xF0, 0x00};
}

bool KorvoRGBQ7Profile::isKeyFunctionOfHeldKey(uint event, int heldKey) const
{
    if (uint(heldKey) > 7)
        return false;
    const KeyDefinition d = keyDefinition(heldKey);
    return d[1] == uchar(event >> 16) && d[2] == uchar(event >> 8) && d[3] == uchar(event);
}

bool KorvoRGBQ7Profile::setMacroKey(int key, QString file, int mode, int repeat)
{
    if (QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    uchar b1 = 0, b3 = 0;
    switch (mode) {
    case 0: b1 = 0; b3 = 1; break;
    case 1: b1 = 0; b3 = uchar(repeat); break;
    case 2: b1 = 1; b3 = 0; break;
    case 3: b1 = 2; b3 = 0; break;
    default: break;
    }
    const QString path = QDir(ProgramFolder::path()).absoluteFilePath(file);
    const QStringList arguments{relativeToProgram(path)};
    if (Macro::toldBindRefusal(KorvoRGBQ7::bindRefusal(path)))
        return false;
    // A file with no command the mouse could play (no line of the macro grammar) would bind an
    // empty macro without a word.
    Macro::Drask lines(Macro::DraskMoveForms{}, 1);
    if (QFileInfo::exists(path) && (!lines.load(path) || lines.commands.isEmpty())) {
        DeviceShell::instance()->showMessage(6, tr("Macro file is not compatible."), QString(), QString(), QString());
        return false;
    }
    // The library's answer counts: no free slot or a missing file leaves the key as it was.
    if (!owner->setKeyDefinition(profileIndex, uchar(key), KeyDefinition{0x09, b1, uchar(key), b3}.data(), path)) {
        restoreKeyRecords();
        return false;
    }
    owner->readKeyMatrix(profileIndex, cache.keyRecords.data());
    setKeyArguments(key, arguments);
    return true;
}
