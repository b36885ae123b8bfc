#pragma once

#include "framework/devicewindow/pointersettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class QSettings;

// What a profile of the Drask design (the Drask family's and the Vellin Lite's) keeps in its
// group ("Profile" + number) of the model's settings file: program matches, hot key, the desktop
// pointer settings, the sensor settings by their index, key arguments, macro texts and key
// notifiers. Every setter writes its key; only the profile active in the mouse also reaches the
// mouse (sendSensor) or the computer's pointer settings.
class DraskProfileSettings
{
public:
    enum class Sensor { PollingRate, LiftOff, StraightPath, LiftOffEnabled };

    quint8 number() const { return profileNumber; }
    virtual bool isActive() const = 0;

    QString matchApplication(int i) const;
    void setMatchApplication(int i, const QString &fileName);
    QString hotKey() const;
    // The hot key in force afterwards: "" when it cannot be registered or another profile of
    // the mouse holds it. Before the device is attached the key is only kept (trying it asks the
    // desktop): attachHotKey() then tries it, or the stored one when none was given.
    QString setHotKey(const QString &keySequence);
    void attachHotKey();

    int cursorSpeed() const;
    bool acceleration() const;
    int doubleClickSpeed() const;
    int verticalScrollLines() const;
    int pollingRate() const;
    int liftOffSetting() const;
    int straightPathCorrection() const;

    // The program's side of a profile reset: no program matches or hot key, the pointer's
    // factory settings.
    void resetProgramSettings();
    // The last steps of a profile reset: while the mouse took every step (taken), the lighting's
    // factory settings, then the program's side and no notifier on the first keyCount keys.
    // False, with the program's side untouched, when the mouse did not take them all.
    bool finishReset(const std::function<bool()> &taken, const std::function<void()> &resetLighting, int keyCount);
    void setCursorSpeed(uint step);
    void setAcceleration(bool on);
    void setDoubleClickSpeed(uint step);
    void setVerticalScrollLines(uint step);

    bool liftOffSettingEnabled() const;
    // False when the active profile's mouse did not take it; the settings keep what it has.
    bool setPollingRate(int index);
    bool setLiftOffSetting(int index);
    bool setLiftOffSettingEnabled(bool on);
    bool setStraightPathCorrection(int index);
    // Values the mouse takes for a stored index; -1 for an index outside the table.
    static int pollingRateCode(int index);
    static int liftOffCode(int index);
    static int straightPathCode(int index);

    QStringList keyArguments(int k) const;
    void setKeyArguments(int k, const QStringList &arguments);
    QStringList macroTexts(int m) const;
    void setMacroTexts(int m, const QStringList &texts);
    // Text i of macro m's texts, counted round.
    QString macroText(int m, int i) const;

    QVariantList notifier(int k) const;
    void setNotifier(int k, const QVariantList &items);
    QString soundNotifierFile(int k) const;
    QString timerNotifierFile(int k) const;
    int soundNotifierOption(int k) const;
    int timerNotifierOption(int k) const;
    bool isSoundNotifierOn(int k);
    bool isTimerNotifierOn(int k);
    // A sound or timer notifier of key k is on.
    bool hasNotifier(int k) { return isSoundNotifierOn(k) || isTimerNotifierOn(k); }

protected:
    // keyArgumentLimit: the most arguments a key's list is read with (the file is the user's);
    // pollingDefault: the polling-rate index nothing stored reads as.
    DraskProfileSettings(quint8 number, int keyArgumentLimit, int pollingDefault);
    virtual ~DraskProfileSettings() = default;
    DraskProfileSettings(const DraskProfileSettings &) = delete;
    DraskProfileSettings &operator=(const DraskProfileSettings &) = delete;

    virtual QSettings *settingsFile() const = 0;
    // The device is attached: the desktop's pointer settings and hot keys may be set.
    virtual bool attached() const = 0;
    // How many profiles the settings file holds: their hot keys must differ.
    virtual int profilesInFile() const = 0;
    // The active profile's sensor setting, as the mouse takes it (LiftOffEnabled: 0 or 1).
    virtual bool sendSensor(Sensor sensor, quint8 code) = 0;
    // sendSensor through the device's write for each setting (the families name them each
    // their own way).
    template <auto PollingRate, auto LiftOff, auto StraightPath, auto LiftOffEnabled, class Device>
    static bool sendTo(Device *device, Sensor sensor, quint8 code)
    {
        switch (sensor) {
        case Sensor::PollingRate:
            return (device->*PollingRate)(code);
        case Sensor::LiftOff:
            return (device->*LiftOff)(code);
        case Sensor::StraightPath:
            return (device->*StraightPath)(code);
        case Sensor::LiftOffEnabled:
            return (device->*LiftOffEnabled)(code != 0);
        }
        return false;
    }

    QString key(const QString &suffix) const;
    QVariant value(const QString &suffix, const QVariant &defaultValue) const;
    void store(const QString &suffix, const QVariant &value);
    void syncSettings();
    // The stored name, or the word (translated by the profile class) and the number from 1.
    QString storedName(const QString &word) const;
    void storeName(const QString &name);
    QVariant pointerValue(PointerSettings::Setting setting) const;
    void setPointerValue(PointerSettings::Setting setting, const QVariant &value);

    const quint8 profileNumber;

private:
    bool setSensor(Sensor sensor, const QString &suffix, int index, int code);

    const int keyArgumentLimit;
    const int pollingDefault;
    std::optional<QString> heldHotKey;
};
