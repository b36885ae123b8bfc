#pragma once

#include "framework/profilesettings.h"
#include "platform/hid/hidbus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>

class QuarilRGB;

// One of the six profiles of a Quaril RGB keyboard: the keyboard's side of it (LED model,
// colour, key table, as last read or written) and its group "Profile<n>" of the model's
// settings file (name, application matches, key arguments, key notifiers).
class QuarilRGBProfile : public QObject
{
    Q_OBJECT
public:
    static constexpr int KeyTableSize = 512;

    QuarilRGBProfile(QuarilRGB *device, uchar index);

    uchar index() const { return number; }
    QuarilRGB *device() const { return owner; }

    // --- keyboard image ---
    const uchar *ledModel() const { return image.data(); }
    const uchar *colour() const { return image.data() + ColourOffset; }
    uchar *keyTable() { return image.data() + KeyTableOffset; }
    const uchar *keyTable() const { return image.data() + KeyTableOffset; }
    // LED model, colour and key table back to back, as profile files carry them.
    uchar *imageBytes() { return image.data(); }
    static constexpr int ImageSize = 4 + 3 + KeyTableSize;

    // 0x88, 0x94, 0x8D into the image; true when all three came.
    bool loadFromKeyboard();
    // Whether the key table came from the keyboard; one that did not is asked for again. Until
    // it comes, no key of the profile is written (the whole table would be written from the
    // factory copy) and no macro block is handed out (its keys' blocks are not known).
    bool isKeyTableRead();
    // 0x08, 0x14, 0x0D from the image.
    bool applyToKeyboard();
    void readLedModel(uchar out[4]);
    // effect in bits 0-7, speed 8-15, light 16-23, direction 24-31; the image takes it once the
    // keyboard has.
    bool sendLedModel(uint model);
    // The colour as the write step sends it: the copy takes it once the keyboard did, and asks
    // the keyboard when the send was cut part way.
    HidChange ledColorChange(uchar red, uchar green, uchar blue);
    // The same, run: whether the keyboard took it.
    bool setLedColor(uchar red, uchar green, uchar blue);
    // Asks the keyboard for its colour into the copy; false when it did not answer.
    bool confirmLedColor();
    void readLedColor(uchar out[3]);

    // --- settings ---
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(uchar i) const;
    void setMatchApplication(uchar i, const QString &fileName);
    QStringList keyArguments(uchar k) const;
    void setKeyArguments(uchar k, const QStringList &arguments);
    QStringList macroTexts(uchar block) const;
    QVariantList notifier(uint k) const;
    void setNotifier(uchar k, const QVariantList &items);
    QString soundNotifierFile(int k) const;
    QString timerNotifierFile(int k) const;
    int soundNotifierOption(int k) const;
    int timerNotifierOption(int k) const;
    bool isSoundNotifierOn(int k);
    bool isTimerNotifierOn(int k);
    bool hasNotifier(int k);
    static QVariantList defaultNotifier();

    // --- keys ---
    // Null (after the alert) for a position beyond the keys.
    const uchar *keyDefinition(uchar k, QStringList *arguments = nullptr);
    // Inline: asked for every key whenever a profile is shown. 0 beyond the table.
    quint32 keyCode(int k) const
    {
        if (k < 0 || k >= KeyTableSize / 4)
            return 0;
        const uchar *d = keyTable() + k * 4;
        return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
    }
    // Stores the definition and writes the whole key table when it differs; the arguments are
    // stored when given.
    const uchar *setKey(uchar k, const uchar definition[4], const QStringList *arguments = nullptr);
    const uchar *setKey(uchar k, quint32 definition, const QStringList *arguments = nullptr);
    bool isKeyDefault(uint k);
    // As the page and the macro files take it: a key of a table never read whose settings name
    // a macro or target is not known to be at its own function.
    bool isKeyKnownDefault(uint k);
    bool isKeyChanged(int k) const;
    // False when the keyboard did not take it: the key keeps its definition.
    bool resetKey(int k);
    // The keyboard's current profile gets the factory keys and lighting, then the notifiers go
    // off. False, with the notifiers as they were, when the keyboard did not take it.
    bool reset();

    // --- macros ---
    // Binds the macro file (or "ZoomIn", "ZoomOut", "KelmDownload") to the key; mode 1 plays
    // the other way, times repeats (mode 0). False when it did not fit or could not be read
    // or written.
    bool setMacroKey(uchar key, QString macroFile, int mode, int times);

    // --- profile file ---
    // Written whole or not at all; false when it could not be, or when the profile did not
    // come whole from the keyboard.
    bool writeFile(const QString &path);
    // Why the profile is not written to a file ("" when it can be): it did not read whole.
    QString exportRefusal() const;
    bool readFile(const QString &path);

private:
    static constexpr int ColourOffset = 4;
    static constexpr int KeyTableOffset = 7;
    QString key(const QString &suffix) const;
    // "Profile<n>/key<k>", before a key's argument list's "count" and "_<i>".
    QString keyArgumentsPrefix(uchar k) const;
    ProfileSettings group() const;
    QVariant value(const QString &suffix, const QVariant &defaultValue = QVariant()) const;
    void store(const QString &suffix, const QVariant &v);
    bool writeKeyTable();
    bool isNotifierOn(int k, int fileItem, int enableItem);
    // One of the profile's texts, translated in its edition's context.
    QString text(const char *source) const;

    QuarilRGB *owner;
    uchar number;
    // "Profile<n>/", the profile's group in the settings file.
    QString groupPrefix;
    std::array<uchar, ImageSize> image{};
    // The last loadFromKeyboard read all of it.
    bool readWhole = false;
    bool keysRead = false;
};
