#include "devices/drask/draskprofilesettings.h"

#include "devices/drask/drasknotifiers.h"
#include "framework/atomicfile.h"
#include "framework/profilehotkey.h"
#include "framework/profilesettings.h"

#include <QSettings>

#include <iterator>

namespace {

// Macro text lists come from a file the user can edit; a huge count must not hang us.
constexpr int MaxMacroTexts = 256;

constexpr quint8 PollingRateCodes[] = {8, 4, 2, 1};
constexpr quint8 LiftOffCodes[] = {6, 8, 10, 12, 14, 16, 20, 24, 28, 31};

} // namespace

DraskProfileSettings::DraskProfileSettings(quint8 number, int keyArgumentLimit, int pollingDefault)
    : profileNumber(number), keyArgumentLimit(keyArgumentLimit), pollingDefault(pollingDefault)
{
}

void DraskProfileSettings::resetProgramSettings()
{
    ::resetProgramSettings(*this);
}

bool DraskProfileSettings::finishReset(const std::function<bool()> &taken, const std::function<void()> &resetLighting,
                                       int keyCount)
{
    if (taken())
        resetLighting();
    if (!taken())
        return false;
    resetProgramSettings();
    for (int k = 0; k < keyCount; ++k)
        setNotifier(k, {false, QString(), 0, false, false, QString(), 0});
    return true;
}

int DraskProfileSettings::cursorSpeed() const { return pointerValue(PointerSettings::CursorSpeed).toInt(); }
bool DraskProfileSettings::acceleration() const { return pointerValue(PointerSettings::Acceleration).toBool(); }
int DraskProfileSettings::doubleClickSpeed() const { return pointerValue(PointerSettings::DoubleClickSpeed).toInt(); }
int DraskProfileSettings::verticalScrollLines() const { return pointerValue(PointerSettings::WheelLines).toInt(); }
int DraskProfileSettings::pollingRate() const { return value(QStringLiteral("/pollingRate"), pollingDefault).toInt(); }
int DraskProfileSettings::liftOffSetting() const { return value(QStringLiteral("/liftOffSetting"), 5).toInt(); }
int DraskProfileSettings::straightPathCorrection() const
{
    return value(QStringLiteral("/straightPathCorrection"), 0).toInt();
}

QString DraskProfileSettings::key(const QString &suffix) const
{
    return QStringLiteral("Profile") + QString::number(profileNumber) + suffix;
}

QVariant DraskProfileSettings::value(const QString &suffix, const QVariant &defaultValue) const
{
    return settingsFile()->value(key(suffix), defaultValue);
}

void DraskProfileSettings::store(const QString &suffix, const QVariant &v)
{
    settingsFile()->setValue(key(suffix), v);
}

void DraskProfileSettings::syncSettings()
{
    FileWrite::saveSettings(*settingsFile());
}

QString DraskProfileSettings::storedName(const QString &word) const
{
    return value(QStringLiteral("/name"), word + QLatin1Char(' ') + QString::number(profileNumber + 1)).toString();
}

void DraskProfileSettings::storeName(const QString &name)
{
    store(QStringLiteral("/name"), name);
    syncSettings();
}

QString DraskProfileSettings::matchApplication(int i) const
{
    return value(QStringLiteral("/matchAP") + QString::number(i), QString()).toString();
}

void DraskProfileSettings::setMatchApplication(int i, const QString &fileName)
{
    store(QStringLiteral("/matchAP") + QString::number(i), fileName);
    syncSettings();
}

QString DraskProfileSettings::hotKey() const
{
    return value(QStringLiteral("/hotkey"), QString()).toString();
}

QString DraskProfileSettings::setHotKey(const QString &keySequence)
{
    if (!attached()) {
        heldHotKey = keySequence;
        return hotKey();
    }
    QStringList others;
    const int count = profilesInFile();
    for (int i = 0; i < count; ++i) {
        if (i != profileNumber)
            others << settingsFile()->value(QStringLiteral("Profile%1/hotkey").arg(i), QString()).toString();
    }
    return ProfileHotKey::assign(keySequence, others, [this](const QString &k) {
        store(QStringLiteral("/hotkey"), k);
        syncSettings();
    });
}

void DraskProfileSettings::attachHotKey()
{
    const QString wanted = heldHotKey.value_or(hotKey());
    heldHotKey.reset();
    setHotKey(wanted);
}

// --- pointer and sensor settings ---

QVariant DraskProfileSettings::pointerValue(PointerSettings::Setting setting) const
{
    return value(QLatin1Char('/') + PointerSettings::key(setting), PointerSettings::fallback(setting));
}

void DraskProfileSettings::setPointerValue(PointerSettings::Setting setting, const QVariant &v)
{
    store(QLatin1Char('/') + PointerSettings::key(setting), v);
    // Before attach() nothing reaches the desktop: attaching applies the active profile's.
    if (isActive() && attached())
        PointerSettings::apply(setting, v);
}

void DraskProfileSettings::setCursorSpeed(uint step) { setPointerValue(PointerSettings::CursorSpeed, step); }
void DraskProfileSettings::setAcceleration(bool on) { setPointerValue(PointerSettings::Acceleration, on); }
void DraskProfileSettings::setDoubleClickSpeed(uint step) { setPointerValue(PointerSettings::DoubleClickSpeed, step); }
void DraskProfileSettings::setVerticalScrollLines(uint step) { setPointerValue(PointerSettings::WheelLines, step); }

bool DraskProfileSettings::liftOffSettingEnabled() const
{
    return value(QStringLiteral("/liftOffSettingEnalbed"), false).toBool();
}

int DraskProfileSettings::pollingRateCode(int index)
{
    return index >= 0 && index < int(std::size(PollingRateCodes)) ? PollingRateCodes[index] : -1;
}

int DraskProfileSettings::liftOffCode(int index)
{
    return index >= 0 && index < int(std::size(LiftOffCodes)) ? LiftOffCodes[index] : -1;
}

int DraskProfileSettings::straightPathCode(int index)
{
    if (index == 0)
        return 0x06;
    return index >= 1 && index <= 9 ? 0x86 + index : -1;
}

// An index the mouse has no value for changes nothing on the active profile, nor does one the
// mouse did not take: the settings keep what it has.
bool DraskProfileSettings::setSensor(Sensor sensor, const QString &suffix, int index, int code)
{
    if (isActive() && (code < 0 || !sendSensor(sensor, quint8(code))))
        return false;
    store(suffix, index);
    return true;
}

bool DraskProfileSettings::setPollingRate(int index)
{
    return setSensor(Sensor::PollingRate, QStringLiteral("/pollingRate"), index, pollingRateCode(index));
}

bool DraskProfileSettings::setLiftOffSetting(int index)
{
    return setSensor(Sensor::LiftOff, QStringLiteral("/liftOffSetting"), index, liftOffCode(index));
}

bool DraskProfileSettings::setLiftOffSettingEnabled(bool on)
{
    if (isActive() && !sendSensor(Sensor::LiftOffEnabled, on ? 1 : 0))
        return false;
    store(QStringLiteral("/liftOffSettingEnalbed"), on);
    return true;
}

bool DraskProfileSettings::setStraightPathCorrection(int index)
{
    return setSensor(Sensor::StraightPath, QStringLiteral("/straightPathCorrection"), index, straightPathCode(index));
}

// --- key arguments and macro texts ---

QStringList DraskProfileSettings::keyArguments(int k) const
{
    return readSettingsList(*settingsFile(), key(QStringLiteral("/key") + QString::number(k)), keyArgumentLimit);
}

void DraskProfileSettings::setKeyArguments(int k, const QStringList &arguments)
{
    writeSettingsList(*settingsFile(), key(QStringLiteral("/key") + QString::number(k)), arguments);
}

QStringList DraskProfileSettings::macroTexts(int m) const
{
    return readSettingsList(*settingsFile(), key(QStringLiteral("/macro") + QString::number(m)), MaxMacroTexts);
}

void DraskProfileSettings::setMacroTexts(int m, const QStringList &texts)
{
    writeSettingsList(*settingsFile(), key(QStringLiteral("/macro") + QString::number(m)), texts);
}

QString DraskProfileSettings::macroText(int m, int i) const
{
    const QString prefix = QStringLiteral("/macro") + QString::number(m);
    const int count = value(prefix + QStringLiteral("count"), 0).toInt();
    if (count <= 0)
        return QString();
    return value(prefix + QLatin1Char('_') + QString::number(i % count), QString()).toString();
}

// --- notifiers ---

QVariantList DraskProfileSettings::notifier(int k) const
{
    return DraskNotifiers::read(*settingsFile(), key(QString()), k);
}

void DraskProfileSettings::setNotifier(int k, const QVariantList &items)
{
    DraskNotifiers::write(*settingsFile(), key(QString()), k, items);
}

QString DraskProfileSettings::soundNotifierFile(int k) const
{
    return DraskNotifiers::soundFile(*settingsFile(), key(QString()), k);
}

QString DraskProfileSettings::timerNotifierFile(int k) const
{
    return DraskNotifiers::timerFile(*settingsFile(), key(QString()), k);
}

int DraskProfileSettings::soundNotifierOption(int k) const
{
    return DraskNotifiers::soundOption(*settingsFile(), key(QString()), k);
}

int DraskProfileSettings::timerNotifierOption(int k) const
{
    return DraskNotifiers::timerOption(*settingsFile(), key(QString()), k);
}

bool DraskProfileSettings::isSoundNotifierOn(int k)
{
    return DraskNotifiers::isSoundOn(*settingsFile(), key(QString()), k);
}

bool DraskProfileSettings::isTimerNotifierOn(int k)
{
    return DraskNotifiers::isTimerOn(*settingsFile(), key(QString()), k);
}
