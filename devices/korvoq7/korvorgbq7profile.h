#pragma once

#include "framework/devicewindow/pointersettings.h"
#include "platform/hid/hidbus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>

class Ketrel;
class QIODevice;
class KorvoRGBQ7;

// One of the five profiles of the Korvo Q7 RGB mouse. What the mouse holds lives in the
// library's mirror and is reached through the library with the profile's index; the profile
// keeps the bytes it last read. Everything else lives in the device's settings file under
// "Profile" + index.
class KorvoRGBQ7Profile : public QObject
{
    Q_OBJECT
public:
    using KeyDefinition = std::array<uchar, 4>;
    static constexpr int KeyRecords = 10;

    KorvoRGBQ7Profile(KorvoRGBQ7 *owner, uchar index);

    uchar index() const { return profileIndex; }
    bool isCurrent() const;

    // --- settings file ---
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(int i) const;
    void setMatchApplication(int i, const QString &fileName);
    QString hotKey() const;
    // The hot key stored afterwards: "" when it cannot be registered or another profile has it.
    QString setHotKey(const QString &text);
    int cursorSpeed() const;
    void setCursorSpeed(int v);
    bool acceleration() const;
    void setAcceleration(bool v);
    int doubleClickSpeed() const;
    void setDoubleClickSpeed(int v);
    int verticalScrollLines() const;
    void setVerticalScrollLines(int v);
    int pollingRate() const;
    // False when the mouse did not take it.
    bool setPollingRate(int rate);
    int liftOffSetting() const;
    void setLiftOffSetting(int v);
    bool liftOffSettingEnabled() const;
    void setLiftOffSettingEnabled(bool on);
    int straightPathCorrection() const;
    void setStraightPathCorrection(int v);
    bool isUsingCustomizedColor() const;
    void setIsUsingCustomizedColor(bool on);
    uint dpiValue(uint stage);
    void setDPIValue(uint stage, uint dpi);
    QStringList keyArguments(int k) const;
    void setKeyArguments(int k, const QStringList &list);
    QStringList macroTexts(int k) const;
    void setMacroTexts(int k, const QStringList &list);

    // The seven notifier values of key k; the sound and timer files as absolute paths.
    QVariantList notifier(int k) const;
    void setNotifier(int k, const QVariantList &values);
    int soundNotifierOption(int k) const;
    int timerNotifierOption(int k) const;
    QString soundNotifierFile(int k) const;
    QString timerNotifierFile(int k) const;
    // A file that no longer exists is forgotten here.
    bool isSoundNotifierOn(int k);
    bool isTimerNotifierOn(int k);
    bool hasNotifier(int k);

    // --- what the mouse holds ---
    uchar dpiStage();
    uchar setDPIStage(uchar stage);
    // Effect, speed, light, option flag.
    std::array<uchar, 4> ledModel();
    void setLedModel(quint32 model);
    std::array<uchar, 3> ledColor(uchar i);
    // rgb: red in the low byte.
    void setLedColor(uchar i, quint32 rgb);
    std::array<uchar, 21> ledColors();
    void resendLedColors(bool useDefaults);
    // The colours sent again (or the default palette): the copy takes them once the mouse did.
    HidChange ledColoursChange(bool useDefaults);
    bool ledPower();
    bool setLedPower(bool on);
    uchar dpisLedSpeed();
    uchar setDPIsLedSpeed(uchar speed);
    uchar dpisLedColorIndex(uchar stage);
    void setDPIsLedColorIndex(uchar stage, uchar colour);
    bool dpisLedPower();
    bool setDPIsLedPower(bool on);

    // The cache as last read, for the device's event handling.
    bool cachedLedPower() const { return cache.ledPower; }
    void setCachedLedPower(bool on) { cache.ledPower = on; }
    bool cachedDPIsLedPower() const { return cache.dpiLedPower; }
    void setCachedDPIsLedPower(bool on) { cache.dpiLedPower = on; }
    uchar cachedDPIStage() const { return cache.dpiStage; }
    void setCachedDPIStage(uchar stage) { cache.dpiStage = stage; }
    uchar stageLimit() const { return cache.stageLimit; }

    void readFromDevice();
    // False when the mouse refused one of the writes.
    bool writeToDevice(bool restoreDefaults);
    // False, with the program's settings of the profile as they were, when the mouse did not
    // take a step of it.
    bool reset();

    // --- key definitions ---
    KeyDefinition keyDefinition(int key, QStringList *arguments = nullptr) const;
    // The definition the key holds afterwards (read back from the library); taken, when given,
    // tells whether the mouse took the change.
    KeyDefinition setKeyDefinition(int key, const KeyDefinition &definition, const QStringList *arguments,
                                   const QString &macroFile, bool *taken = nullptr);
    // False when the mouse did not take the factory definition.
    bool resetKeyDefinition(int key);
    bool isDefaultKeyDefinition(int key) const;
    bool isLeftClickKey(int key) const;
    bool isKeyFunctionOfHeldKey(uint event, int heldKey) const;
    // True when the key then runs the macro.
    bool setMacroKey(int key, QString file, int mode, int repeat);
    static KeyDefinition factoryDefinition(int key);
    static uint code(const KeyDefinition &d) { return uint(d[0]) << 24 | uint(d[1]) << 16 | uint(d[2]) << 8 | d[3]; }
    static KeyDefinition definitionOf(uint code)
    {
        return {uchar(code >> 24), uchar(code >> 16), uchar(code >> 8), uchar(code)};
    }

    // --- profile file ---
    // Written whole or not at all.
    bool exportProfile(const QString &fileName);
    // Reads the whole file first: a file that cannot be opened or ends early changes nothing.
    bool importProfile(const QString &fileName);
    // The same from a device open for reading (the file, or its bytes in memory); fileName
    // only names it in the log.
    bool importProfile(QIODevice &file, const QString &fileName);

private:
    // A setting of the library's mirror sent through the write step: true when the mouse took
    // it; else putBack gives the mirror what the mouse holds again.
    static bool sendSetting(std::function<bool()> send, std::function<void()> putBack);
    // The colours sent as wanted; taken, the copy holds them, else the mouse's (held) again.
    HidChange coloursChange(Ketrel *k, const std::array<uchar, 21> &held, const std::array<uchar, 21> &wanted);
    struct Cache
    {
        std::array<uchar, 4> ledModel{};
        std::array<uchar, 21> colours{};
        bool ledPower = false;
        uchar dpiLedSpeed = 0;
        std::array<uchar, 8> dpiLedColours{};
        bool dpiLedPower = false;
        uchar dpiStage = 0;
        uchar stageLimit = 0; // the model's until a profile file names its own
        std::array<uchar, 40> keyRecords{};
    };
    struct FileContent;

    QString key(const QString &suffix) const;
    QVariant value(const QString &suffix, const QVariant &defaultValue) const;
    QVariant pointerValue(PointerSettings::Setting setting) const;
    void setPointerValue(PointerSettings::Setting setting, const QVariant &value);
    void store(const QString &suffix, const QVariant &value);
    void sync();
    bool isNotifierFileOn(int k, int fileItem, int onItem);
    bool applyFileContent(const FileContent &content);
    // Gives the library's key records back the ones the mouse last took.
    void restoreKeyRecords();

    KorvoRGBQ7 *owner;
    uchar profileIndex;
    Cache cache;
    // While a profile file is applied: its values reach the file in one write at the end.
    bool syncHeld = false;
};
