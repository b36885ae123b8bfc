#pragma once

#include "framework/profilesettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <optional>

class QIODevice;
class Tolm;
namespace TolmKeyboard {
template <class D>
struct Design;
}

// One of the ten profiles of a Tolm keyboard: what the keyboard stores per profile (two
// values, the lighting mode, the define keys and the 64-entry key table), its view of the
// keyboard's one key table, and its group "Profile<n>" of the model's settings file.
class TolmProfile : public QObject, public ProfileNotifiers<TolmProfile>
{
    Q_OBJECT
public:
    static constexpr int DefineKeysSize = 128;
    static constexpr int ProfileKeyTableSize = 256;

    // Reads the profile from the keyboard.
    TolmProfile(Tolm *device, uchar number);

    uchar number() const { return profileNumber; }
    Tolm *device() const { return owner; }
    // Both blocks of the last read came whole.
    bool wasReadWhole() const { return readWhole; }

    // --- device image ---
    // True when both blocks came whole.
    bool readFromDevice();
    // True when every transfer went through.
    bool writeToDevice();
    uchar value05() const { return v05; }
    uchar value06() const { return v06; }
    uchar ledMode() const { return mode; }
    uchar ledOption() const { return option; }
    // False, with the mode as it was, when the keyboard did not take it.
    bool setLedMode(uchar ledMode, uchar ledOption);
    // The keyboard changed the mode itself; nothing is sent.
    void setLedModeInMemory(uchar ledMode) { mode = ledMode; }
    // Writes every profile's colour; false, with the colours as they were, when the colours never
    // came from the keyboard (they would go back as black) or the keyboard did not take them.
    bool setLedColor(uchar red, uchar green, uchar blue);
    // False when the keyboard did not take the mode or the colour.
    bool resetLighting();
    // The factory colour of a profile number as 0xRRGGBB.
    static uint factoryColour(int profileNumber);
    uchar *defineKeys() { return defineKeyTable.data(); }
    const uchar *defineKeys() const { return defineKeyTable.data(); }
    uchar *profileKeyTable() { return profileKeys.data(); }
    const uchar *profileKeyTable() const { return profileKeys.data(); }

    // --- key definitions ---
    // The key's 4 bytes in this profile, resolved through the key table; arguments receives
    // the key's argument strings when given.
    const uchar *keyDefinition(int key, QStringList *arguments = nullptr);
    bool isDefaultKey(int key);
    // Gives the key the definition in this profile and writes only the table that changed;
    // returns where the key's definition now lives.
    const uchar *setKeyDefinition(uchar key, const uchar *definition, QStringList *arguments = nullptr);
    const uchar *setKeyDefinition(uchar key, uint definition, QStringList *arguments = nullptr);
    // Whether setKeyDefinition would give the key this definition: a direct key that changes
    // needs a free define key.
    bool canTakeDefinition(uchar key, const uchar *definition) const;
    // Why setKeyDefinition kept the key's definition: the tables did not read whole, no define
    // key is free, or a table did not reach the keyboard.
    QString keptText(uchar key, const uchar *definition) const;
    // False, with what the page tells in *kept, when the key keeps its definition.
    bool restoreDefaultKey(uchar key, QString *kept = nullptr);
    // writeToDevice, every key back to its default, factory lighting, then empty matches and hot
    // key and default notices. False, with the settings as they were, when a table could not be
    // read or the keyboard did not take a step (what it took before stays).
    bool reset();

    // --- macros ---
    // Assigns a macro file (or "ZoomIn", "ZoomOut", "KelmDownload") to a key and writes it to
    // the keyboard. mode 1 repeats arg1 times, 2 and 3 are the other play modes.
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // --- export file ---
    // False when the file cannot be written.
    bool writeExportFile(const QString &path);
    // True when the file was taken over; an incompatible file changes nothing. A key that
    // cannot take its definition keeps its own, with a message.
    bool readExportFile(const QString &path);
    // The same from a device open for reading (the file, or its bytes in memory).
    bool readExportFile(QIODevice &file);

    // --- settings ---
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(uchar i) const;
    void setMatchApplication(uchar i, const QString &fileName);
    QString hotKey() const;
    // The hot key in force afterwards: "" when it cannot be registered or another profile of
    // the keyboard holds it.
    QString setHotKey(const QString &keySequence);
    QString macroText(uchar m, uchar i) const;
    QStringList macroTexts(uchar m) const;
    void setMacroTexts(uchar m, const QStringList &texts);
    QStringList keyArguments(uchar k) const;
    // keyArguments(k).first() without reading the rest; none when the key has no arguments.
    std::optional<QString> firstKeyArgument(uchar k) const;
    void setKeyArguments(uchar k, const QStringList &args);
    QVariantList notifier(uint k) const;

    // --- answers about the device's bytes ---
    uint ledColor() const;
    bool isDefineKey(int k) const;
    int macroRepeatCount(uchar block) const;

private:
    friend class ProfileNotifiers<TolmProfile>;
    friend struct TolmKeyboard::Design<Tolm>;
    // The define keys or the 64-entry table (Keyboard::KeyTables::Place) came whole.
    bool blockLoaded(int) const { return readWhole; }
    uchar *entry(int table, int index);
    bool writeDefineKeyBlock() { return writeDefineKeys(); }
    bool writeLayerBlock() { return writeProfileKeyTable(); }
    QString key(const QString &suffix) const;
    QVariant value(const QString &suffix, const QVariant &defaultValue = QVariant()) const;
    void store(const QString &suffix, const QVariant &v);
    void sync();
    QStringList readList(const QString &prefix) const;
    void writeList(const QString &prefix, const QStringList &list);
    ProfileSettings group() const;
    bool writeDefineKeys();
    bool writeProfileKeyTable();

    Tolm *owner;
    uchar profileNumber;
    // "Profile<n>/", the group of this profile's settings keys.
    QString settingsGroup;
    bool readWhole = false;
    // The two values and the lighting mode came from the keyboard.
    bool valuesRead = false;
    uchar v05 = 0;
    uchar v06 = 0;
    uchar mode = 0;
    uchar option = 0;
    std::array<uchar, DefineKeysSize> defineKeyTable{};
    std::array<uchar, ProfileKeyTableSize> profileKeys{};
    // Returned for an index beyond the tables; never written through.
    std::array<uchar, 4> outOfRange{};
};
