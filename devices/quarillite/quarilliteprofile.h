#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QIODevice;
class QuarilLite;
namespace TolmKeyboard {
template <class D>
struct Design;
}

// One of the six profiles of a Quaril Lite keyboard: its share of the keyboard's data (two
// option bytes, three LED bytes, 32 define keys and 64 further key definitions; its colour is
// in the device's colour table) and its keys in the model's settings file.
class QuarilLiteProfile : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefineKeysSize = 128;
    static constexpr int SecondKeysSize = 256;
    static constexpr int MatchEntries = 3; // applications that select the profile

    // Reads the profile from the keyboard (the device is the parent).
    QuarilLiteProfile(QuarilLite *device, quint8 profileNo);

    quint8 number() const { return profileNo; }

    quint8 optionA() const { return optionAByte; }
    quint8 optionB() const { return optionBByte; }
    quint8 ledMode() const { return led[0]; }
    quint8 ledOption() const { return led[1]; }
    quint8 ledOption2() const { return led[2]; }
    // red << 16 | green << 8 | blue, from the device's colour table.
    uint ledColor() const;
    QByteArray defineKeyBlock() const { return defineKeys; }
    QByteArray secondKeyBlock() const { return secondKeys; }
    // Both key blocks came whole from the keyboard (or a file): only then are they written.
    bool keyBlocksLoaded() const { return defineKeysLoaded && secondKeysLoaded; }

    // The five reads of this profile; a failed read leaves its bytes as they were. Closes the
    // command interface.
    void loadFromDevice();
    // Option bytes, LED bytes and both key blocks; blocks never read are not written. True when
    // everything was written. Closes the command interface.
    bool saveToDevice();
    // The keyboard changed the mode itself; nothing is sent.
    void setLedModeInMemory(quint8 mode) { led[0] = mode; }
    // Stores the LED bytes and writes them; closes the command interface.
    bool setLedModeSpeed(quint8 mode, quint8 option, quint8 option2);
    // Stores the colour in the device's table, writes the table and shows the colour; closes
    // the command interface.
    bool setLedColor(quint8 red, quint8 green, quint8 blue);

    // --- key definitions ---
    // The key's 4 bytes in this profile, found through the key table (the second layer of a
    // two-layer key when asked); arguments receives the key's argument strings. Four zero bytes
    // for a key or a reference outside the tables.
    const uchar *keyDefinition(int key, QStringList *arguments = nullptr, bool secondLayer = false);
    // Gives the key the definition in this profile and writes only the table that changed; the
    // arguments are stored when given. Returns where the key's definition now lives; null, with
    // nothing changed or written, when the key cannot take it (canTakeDefinition) or a table did
    // not reach the keyboard (keptText says which).
    const uchar *setKeyDefinition(uchar key, const uchar *definition, const QStringList *arguments = nullptr,
                                  bool secondLayer = false);
    // A key whose definition changes in one profile only needs a free define key, and the
    // tables it lives in must have come whole from the keyboard.
    bool canTakeDefinition(uchar key, const uchar *definition, bool secondLayer = false) const;
    // Why setKeyDefinition kept the key's definition.
    QString keptText(uchar key, const uchar *definition, bool secondLayer = false) const;
    // The key's definition as delivered, again: 0-159 the first layer, 160-319 the second layer
    // of key - 160. Null when that is no two-layer key or the key cannot take it (what the page
    // tells then in *kept).
    const uchar *resetKeyDefinition(uint keyNumber, QString *kept = nullptr);
    // The key's definition is its delivered one.
    bool isDefaultDefinition(uint key);
    // The same under the name the Tolm design's code calls.
    bool isDefaultKey(int key) { return isDefaultDefinition(uint(key)); }
    // The key plays a sound or starts a timer.
    bool hasNotifier(uint key);
    // The key lives in a define key and no longer has its delivered definition.
    bool isChangedDefineKey(uchar key);
    // Every key, match, hot key and notifier back to the delivered profile, the lighting to its
    // default; the macro blocks stay as they are. False, with the settings as they were, when a
    // table was never read or the keyboard did not take a step. Closes the command interface.
    bool reset();
    // What the page tells of a reset refused.
    QString resetRefusal() const;
    // What the user is told when no define key is free.
    static QString defineKeysFullText();

    // --- macros ---
    // Writes a macro file (or "ZoomIn", "ZoomOut", "KelmDownload") into the keyboard's macro
    // memory and gives the key its definition. mode 1 repeats arg1 times, 2 and 3 are the
    // other play modes. False, with a message and the key as it was, when the file cannot be
    // read, the memory is full or the key cannot take the definition.
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0, bool isDoubleKey = false);

    // --- profile file ---
    // The profile with its key definitions, macros, matches, hot key and notices; false when
    // the file cannot be written.
    bool exportToFile(const QString &fileName);
    // Why no file is made of the profile ("" when one can be).
    QString exportRefusal() const;
    // Takes a whole profile file over and writes the profile to the keyboard. A file that is not
    // one (another version, cut short, damaged) is refused with a message and changes nothing.
    bool importFromFile(const QString &fileName);
    bool importFromFile(QIODevice &file);

    // Settings of the profile's group "Profile<n>".
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(quint8 matchAPId) const;
    void setMatchApplication(quint8 matchAPId, const QString &fileName);
    QString hotKey() const;
    // The hot key in force afterwards: "" when another profile of the keyboard holds it.
    QString setHotKey(const QString &keySequence);
    // Seven values: sound on, sound file, sound option, timer, timer on, timer file, timer option.
    QVariantList notifier(uint k) const;
    void setNotifier(uint k, const QVariantList &values);
    bool isSoundNotifierOn(int k);
    bool isTimerNotifierOn(int k);
    QString soundNotifierFile(int k) const;
    QString timerNotifierFile(int k) const;
    int soundNotifierOption(int k) const;
    int timerNotifierOption(int k) const;
    QStringList keyArguments(uchar k) const;
    void setKeyArguments(uchar k, const QStringList &arguments);
    QStringList macroTexts(uchar m) const;
    // Text i modulo the count; "" with none.
    QString macroText(uchar m, uchar i) const;
    void setMacroTexts(uchar m, const QStringList &texts);

private:
    friend class QuarilLite;
    template <class D>
    friend struct TolmKeyboard::Design;
    // The define keys or the two-layer entries (Keyboard::KeyTables::Place) came whole.
    bool blockLoaded(int table) const;
    QString key(const QString &name) const;
    // settingsPrefix, name, number and tail in one allocation: key presses, application
    // switches and the start look such keys up.
    QString key(QLatin1StringView name, int number, QLatin1StringView tail = {}) const;
    QString notifierBase(int k) const;
    QString notifierItem(int k, int item) const;
    // Whether the key's notice names a file at all: most keys have none, which one lookup tells.
    bool storesNotifierFile(int k, int fileItem) const;
    // The text stored under the settings key.
    QString textAt(const QString &settingsKey) const;
    uchar *entry(int table, int index);
    bool writeDefineKeyBlock();
    bool writeLayerBlock();

    QuarilLite *owner;
    quint8 profileNo;
    // "Profile<n>/": every setting of the profile starts with it, and key presses look some up.
    QString settingsPrefix;
    quint8 optionAByte = 0;
    quint8 optionBByte = 0;
    quint8 led[3] = {0, 0, 0};
    // Zeros until read; made so only for a block the first read did not bring.
    QByteArray defineKeys;
    QByteArray secondKeys;
    bool defineKeysLoaded = false;
    bool secondKeysLoaded = false;
};
