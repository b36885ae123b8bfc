#pragma once

#include "framework/devicewindow/hotkeypagewindow.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// The window of a keyboard of the Tolm design (the Tolm, the Quaril Lite): what its pages call
// that every such keyboard answers alike, and the key page's function table. A family's window
// gives its settings file and keeps what its keyboard does differently.
class KeyboardPageWindow : public HotKeyPageWindow
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    KeyboardPageWindow(quint32 vidPid, QWidget *parent, HIDDevice *device)
        : HotKeyPageWindow(parent, device), vidPid(vidPid)
    {
    }

    quint32 deviceId() const { return vidPid; }
    // HIDDeviceUI
    void setLanguage(int languageIndex) override;
    void setKeyMap(int keyMapIndex) override;
    // The family's function table (its buildKeyFunctionCodes), set by its window.
    const QMap<quint32, quint32> &keyFunctions() const { return keyFunctionCodes; }

    static constexpr quint32 DownloadFunction = 0x0F000200;
    // Definition code (byte 0 in the high byte) -> category << 8 | index of the key page; the
    // families differ only in the code of their WASD exchange.
    static QMap<quint32, quint32> functionTable(quint32 wasdCode);
    // A program, site or folder launch (0D 00 n k, n not 0) carries its key's number in byte 3.
    static bool carriesKeyNumber(quint32 definition);
    // The page's category (value >> 8) and index of a function table value.
    static std::pair<int, int> categoryOf(quint32 value);
    // A macro key as the page lists it: the file's base name and folder (stored is the key's
    // arguments, the file relative to the program folder first), then its play mode: one value
    // for a play mode byte other than 0 and 0x80, else "1" and the repeat count, or "0".
    static QStringList macroKeyArguments(const QStringList &stored, uchar mode, int repeat);

    static constexpr int MacroCategory = 2;
    static constexpr int KeyTextCategory = 4;
    // What the key page shows for a key's definition.
    struct PageFunction
    {
        int category = 1;
        int index = 0;
        QStringList arguments;
    };
    // Through the family's function table; a macro key (kind 0x0B) by the first block of its
    // macro (null when it cannot be read) and that block's repeat count; keyText is the
    // keyboard's name of the definition as a key or key combination, "" for none.
    static PageFunction describe(const QMap<quint32, quint32> &table, quint32 definition, const QStringList &stored,
                                 const uchar *macroBlock, int repeat, const QString &keyText);

    // The definition the key page's category and index stand for in the family's table, a launch
    // with the key's number in byte 3; nothing where the table has none or more than one.
    std::optional<quint32> pageDefinition(int category, int index, int key) const;
    // The page's arguments of a definition as the profile keeps them.
    static QStringList argumentTexts(const QVariantList &arguments);

    // What the device calls on the page.
    Q_INVOKABLE void stopMuscleMemoryTimer();
    // The profile read anew, and with it the share of macro space and define keys in use.
    void refreshProfileMenu() override;
    Q_INVOKABLE void applyLedPage();
    Q_INVOKABLE bool isLedPageModified();

public slots:
    void updateFW();
    // A key or key combination the page captured: its name, and a key of the current profile set
    // to it (the key's name afterwards, "" for none).
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);
    void applyProfile();

    // Key statistics and the keys they count.
    void writeMuscleMemory();
    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);
    int getMuscleMemoryKeyMode();
    void setMuscleMemoryKeyMode(int mode);
    bool getDesignateKey(int usbKeyCode);
    void setDesignateKey(int usbKeyCode, bool isSelected);

    // Functions the page lists but the keyboard carries out itself.
    void quickLaunch(uint index, uint keyid);
    void mediaControls(uint index, uint keyid);
    void winFunctions(uint index, uint keyid);
    void prifileSwitch(uint index, uint keyId);

    // Lighting of the current profile (getProfileLedColor: of that profile); 0 without one.
    void setLedColor(int r, int g, int b);
    int getLedMode();
    int getLedOption();
    uint getLedColor();
    uint getProfileLedColor(uint profileIndex);

protected:
    // The device's settings file; null without a device.
    virtual QSettings *keyboardSettings() const = 0;
    // The keyboard's name of a definition as a key or key combination; "" without a device.
    virtual QString keyText(quint32 definition) const = 0;
    // Sets a key (below pageKeyCount()) of the current profile to a key or key combination; the
    // key's name afterwards, "" for none.
    virtual QString assignKeyboardKeys(int key, quint32 definition) = 0;
    // What the key page's usage texts count; all 0 without a device.
    struct Usage
    {
        int usedMacroBlocks = 0;
        int macroBlocks = 0;
        int usedDefineKeys = 0;
    };
    virtual Usage usage() = 0;
    // Shows the key page's macro memory and define key counters.
    void refreshCounters();
    // Shows a key's definition on the key page, as describe() finds it.
    void showKeyFunction(quint32 definition, const QStringList &stored, const uchar *macroBlock, int repeat,
                         const QString &keyText);
    // Builds the page from the "tolm" pack folder, lets beforeMenu add what the family's page
    // shows first, then fills the profile menu (at currentProfile; -1: none) and the key page
    // and shows the skin.
    void buildKeyboardPage(PageSetup setup, int currentProfile, bool macroModified, const QString &skinFolder,
                           const std::function<void()> &beforeMenu = {});

    const quint32 vidPid;
    QMap<quint32, quint32> keyFunctionCodes;
    struct Lighting
    {
        int mode = 0;
        int option = 0;
        // A keyboard with one mode option keeps 0.
        int option2 = 0;
        uint color = 0;
    };
    // A profile's lighting, the current one's for -1; nothing without that profile.
    virtual std::optional<Lighting> lighting(int profileNo) const = 0;
    // Sets the current profile's colour.
    virtual void writeLedColor(quint8 red, quint8 green, quint8 blue) = 0;
};
