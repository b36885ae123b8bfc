#pragma once

#include "devices/drask/draskmodels.h"
#include "devices/drask/draskprofilesettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <optional>

class Drask;

// One profile of a Drask-family mouse: its image as the mouse holds it, its six macro slots,
// and its group ("Profile" + number) of the model's settings file.
class DraskProfile : public QObject, public DraskProfileSettings
{
    Q_OBJECT
public:
    // Offsets of the 112-byte profile image, laid out as the mouse and the export file carry it.
    struct Image
    {
        static constexpr int DpiLevel = 0;     // 0-based
        static constexpr int DpiCount = 1;
        static constexpr int LedColor = 2;     // red, green, blue
        static constexpr int LedMode = 5;      // 3 bytes
        static constexpr int ProfileBlock = 8; // 24 bytes of command 0x90, never interpreted
        static constexpr int DpiCodesX = 32;   // 8 codes (the X axis on group C)
        static constexpr int DpiCodesY = 40;   // 8 codes, group C only
        static constexpr int Keys = 48;        // 16 key definitions of 4 bytes
        static constexpr int Size = 112;
    };
    static constexpr int KeyCount = 16;
    static constexpr int UserKeyCount = 8;
    static constexpr int DpiLevels = 8;
    static constexpr int MacroSlots = 6;
    static constexpr int MacroSlotSize = 256;

    // Reads the profile from the mouse and repairs what the mouse may hold wrongly.
    DraskProfile(Drask *owner, quint8 number);

    bool isActive() const override;

    // False, with the settings as they were, when a part of the profile could not be read or the
    // mouse did not take a step (what it took before stays).
    bool resetToDefaults();
    void resetLedToDefaults();

    QString name() const;
    void setName(const QString &name);


    // DPI values and codes of the owner's model.
    int dpiValue(int level);
    quint8 dpiCodeForValue(uint value) const;
    uint dpiValueForCode(quint8 code) const;
    uint rawDpiForCode(quint8 code) const;
    static quint8 dpiCodeForValue(quint16 productId, uint value);
    static uint dpiValueForCode(quint16 productId, quint8 code);
    static uint rawDpiForCode(quint16 productId, quint8 code);

    QByteArray image() const;
    QByteArray macroSlot(int slot) const;
    QByteArray ledColor() const;
    QByteArray ledMode() const;
    // LED mode bytes as the window's mode 0-3, or -1.
    static int windowLedMode(const QByteArray &mode);
    static QByteArray ledModeBytes(int windowMode);
    // The 4 bytes of key k (0-15); arguments, when given, receive keyArguments(k).
    QByteArray keyDefinition(int k, QStringList *arguments = nullptr) const;
    bool isLeftClickKey(quint8 k) const;
    bool isDefaultKeyDefinition(uint k) const;
    int macroRepeatCount(quint8 slot) const;
    // The model's factory definition of key k, or nothing.
    static QByteArray factoryKeyDefinition(quint16 productId, int k);

    // --- sync with the mouse; each operation closes the command interface at its end ---
    void readFromDevice();
    // What of a write to the mouse went through: the parts' bits and the key block.
    struct Written
    {
        quint16 parts = 0;
        bool keys = false;
    };
    // False when a write did not reach the mouse.
    // What the mouse never gave is not written (then false).
    bool writeToDevice(Written *written = nullptr);
    // Reads again what did not come before; true when the mouse has now given every part the
    // profile writes back whole.
    bool loadUnreadParts();
    quint8 refreshDpiLevel();
    // The mouse announced another level itself: only the image follows.
    void setDpiLevelFromMouse(quint8 level) { imageBytes[Image::DpiLevel] = level; }
    quint8 setDpiLevel(int level);
    // False when the mouse did not say which colour it holds afterwards: the copy holds the
    // colour sent, when it went out.
    bool setLedColor(const QByteArray &rgb);
    // False when the mouse did not take it; the copy keeps what the mouse has.
    bool setLedMode(const QByteArray &mode);
    QByteArray setKeyDefinition(quint8 k, const QByteArray &definition, const QStringList *arguments = nullptr);
    QByteArray resetKeyDefinition(quint8 k);
    // Keys 0-7 at once (32 bytes), written and read back; true when the mouse then holds them.
    bool setUserKeyDefinitions(const QByteArray &keys);
    void setDpiValue(int level, uint value);
    uint dpiValueX(int level);
    uint dpiValueY(int level);
    void setDpiValueXY(int level, uint x, uint y);

    // --- profile files ---
    // Writes the profile to a file whole or not at all; false when it could not be written.
    // written, when given, receives the bytes of the file.
    // False, with no file written, while the blocks the file carries were never read whole.
    bool exportToFile(const QString &path, QByteArray *written = nullptr);
    // The mouse gave every block a profile file carries (or took a whole file).
    bool fileBlocksRead() const { return blocksRead; }
    // Reads and checks the whole file first (version, model, exact size); only a sound file
    // changes the profile, its settings and the mouse. A bad file is reported through the
    // message box and changes nothing.
    bool importFromFile(const QString &path);
    // The same checks and changes for a file's bytes already read (the model check by the
    // extension is the caller's); fileName names it in the messages.
    bool importFromData(const QByteArray &data, const QString &fileName);

    // --- macros ---
    // Puts a macro file (or "ZoomIn", "ZoomOut", "KelmDownload") on key k in a free macro slot.
    bool setMacroKey(quint8 k, const QString &macroFile, int mode, int arg1);

    // Used by Drask::applyMacroFiles: copies bytes 2-255 of an encoded block into a slot and
    // writes it when anything differed; true when it was written.
    bool updateMacroSlot(int slot, const QByteArray &encoded);

protected:
    QSettings *settingsFile() const override;
    int profilesInFile() const override;
    bool attached() const override;
    bool sendSensor(Sensor sensor, quint8 code) override;

private:
    struct FileContent;
    // False when the mouse did not take the file's image: with the copy as it was when nothing
    // reached it, else with *inPart set and the copy holding the file's parts whose writes went
    // through, the others as they were (read again where the mouse still answers).
    bool applyFileContent(const FileContent &content, bool *inPart);
    bool writeMacroIntoSlot(int slot, const QByteArray &block);
    void copyMacro(int slot, const QByteArray &block);
    // A DPI value of a profile file: the level's code follows it only where the two disagree.
    void takeDpiValueFromFile(int level, uint value);
    // The level's code and value are the model's factory pair, which the code alone gives.
    bool isFactoryDpiPair(int level, uint value) const;
    // Its code only, before the image goes to the mouse.
    void takeDpiCodeFromFile(int level, uint value);
    void normaliseKeyBlock();
    QByteArray keyBlock() const;
    void takeKeyBlock(const QByteArray &keys);
    // Reads the key block when the mouse has not given it yet; false (and the user told) while
    // it cannot be read: no key block is written from a copy never read.
    bool keysReadable();
    void takeDpiLevel(std::optional<int> level);
    void applyDpiValues(const std::array<uint, 5> &values, int levels);
    quint16 productId() const;
    const DraskModels::Model &model() const;
    // Reads the mouse's X/Y table into the image.
    void takeDpiTableXY();

    Drask *owner;
    std::array<quint8, Image::Size> imageBytes{};
    std::array<std::array<quint8, MacroSlotSize>, MacroSlots> macros{};
    bool keysLoaded = false;
    bool blocksRead = false;
    // What the mouse gave (or a whole file brought), each written back only then: a copy never
    // read would go back as zeros (macro slots wiped, a DPI table of 0 levels).
    enum Part { DpiLevelPart, LedColorPart, LedModePart, DpiTablePart, MacroPart };
    static constexpr quint16 AllParts = (1u << (MacroPart + MacroSlots)) - 1;
    quint16 partsRead = 0;
    bool partRead(int part) const { return partsRead & (1u << part); }
    void notePart(int part, bool read) { partsRead = read ? quint16(partsRead | 1u << part) : partsRead; }
};
