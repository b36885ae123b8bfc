#pragma once

#include "devices/drask/draskprofile.h"
#include "devices/drask/draskprofilesettings.h"
#include "devices/vellinlite/vellinlitemodels.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <optional>

class VellinLite;

// One of the six profiles of a Vellin Lite: its image as the mouse holds it, its copy of the
// mouse's six macro blocks, and its group ("Profile" + number) of the model's settings file.
// Every setter writes its settings key; only the profile active in the mouse also reaches the
// mouse or the computer's pointer settings.
class VellinLiteProfile : public QObject, public DraskProfileSettings
{
    Q_OBJECT
public:
    // The 112-byte image has the Drask design's layout (the export file carries it raw).
    using Image = DraskProfile::Image;
    static constexpr int KeyCount = 16;
    static constexpr int UserKeyCount = 8;
    static constexpr int DpiLevels = 8;
    static constexpr int DpiValueLevels = 5;
    // The mouse's pool, from the model table.
    static constexpr int MacroBlocks = VellinLiteModels::PoolBlocks;
    static constexpr int MacroBlockSize = VellinLiteModels::PoolBlockSize;
    static constexpr int NotifierItems = 7;

    // Reads the profile from the mouse and repairs an LED mode the mouse should not hold.
    VellinLiteProfile(VellinLite *device, quint8 number);

    bool isActive() const override;

    QString name() const;
    void setName(const QString &name);


    QByteArray image() const;
    QByteArray macroBlock(int index) const;
    QByteArray ledColor() const;
    QByteArray ledMode() const;
    quint8 dpiLevelField() const { return imageBytes[Image::DpiLevel]; }
    // The mouse changed its level itself: only the image follows.
    void setDpiLevelFromMouse(quint8 level) { imageBytes[Image::DpiLevel] = level; }
    // The 4 bytes of key k (0-15); arguments, when given, receive keyArguments(k).
    QByteArray keyDefinition(int k, QStringList *arguments = nullptr) const;
    // Key k holds its factory definition; a user key without one, while it holds no function.
    bool isDefaultKeyDefinition(uint k) const;
    int macroRepeatCount(quint8 slot) const;
    // The macro block (0-5) key k names, or -1 when it holds no macro or names no block.
    int macroBlockOfKey(int k) const;
    QByteArray factoryKeyDefinition(int k) const;

    static uint codeToDpi(quint8 code);
    static quint8 dpiToCode(uint dpi);
    uint dpiLevelValue(int level);

    bool isLeftClickKey(int k) const { return keyDefinition(k) == QByteArray::fromHex("0100f000"); }

    // --- sync with the mouse; each operation closes the command interface at its end ---
    // True when every part came back; a part that did not keeps what the image held.
    bool readFromDevice();
    // True when every part reached the mouse; what the mouse never gave is not written (then
    // false).
    bool writeToDevice();
    int dpiLevel();
    int setDPILevel(int level);
    // False when the mouse did not say which colour it holds afterwards: the copy holds the
    // colour sent, when it went out.
    bool setLedColor(const QByteArray &rgb);
    // False when the mouse did not take it; of every profile, none after the one it refused is
    // sent.
    bool setLedMode(const QByteArray &mode, bool allProfiles = false);
    QByteArray setKeyDefinition(quint8 key, const QByteArray &definition, const QStringList *arguments = nullptr);
    QByteArray resetKeyDefinition(quint8 key);
    // Keys 0-7 at once (32 bytes); true when the mouse then holds them.
    bool setUserKeyDefinitions(const QByteArray &keys);
    void setDPILevelValue(int level, uint value);
    uint dpiLevelValueX(int level);
    uint dpiLevelValueY(int level);
    void setDPILevelValue2(int level, uint x, uint y);
    void resetLedToDefault();
    // What the device's all-profile LED write read back for this profile.
    void takeLedMode(const QByteArray &mode);
    // The mouse's block changed (this profile or another wrote it): the copy follows.
    void takeMacroBlock(int index, const QByteArray &block);

    bool reset();

    // --- profile files ("mv0") ---
    // Writes the file whole or not at all; false when it could not be written or while the
    // blocks the file carries were never read whole.
    bool exportProfile(const QString &fileName);
    // The mouse gave every block a profile file carries (or took a whole file).
    bool fileBlocksRead() const { return blocksRead; }
    // Reads and checks the whole file first; only a complete file whose macros find room in the
    // mouse changes the profile, its settings and the mouse. A refusal is reported.
    bool importProfile(const QString &fileName);
    bool importProfileData(const QByteArray &data, const QString &fileName = QString());
    // The file's bytes, as exportProfile writes them.
    QByteArray exportData();

    // --- macros ---
    // A macro file (or "ZoomIn", "ZoomOut", "KelmDownload") on key k in a block of the mouse's
    // pool that no other key names.
    bool setMacroKey(int key, const QString &macroFile, int mode, int arg1);
    // Copies bytes 2-127 of an encoding into block index and writes it when anything
    // differed; true when it was written.
    bool updateMacroBlock(int index, const QByteArray &encoded);

protected:
    QSettings *settingsFile() const override;
    int profilesInFile() const override;
    bool attached() const override;
    bool sendSensor(Sensor sensor, quint8 code) override;

private:
    struct FileContent;
    bool writeKeyBlock(bool readBack = true);
    bool writeMacroBlock(int index, const QByteArray &block);
    // Every profile's copy of the block follows what the mouse reads back (or what was written).
    void readBackMacroBlock(int index, const QByteArray &written);
    void takeKeyBlock(const std::optional<QByteArray> &keys);
    std::optional<QByteArray> refreshDpiTable();
    // What a level shows for a code while nothing is stored.
    static uint shownDpi(int level, quint8 code);
    // A DPI value of a profile file: the level's code follows it only where the two disagree.
    void takeDpiValueFromFile(int level, uint value);
    // Only the level's code, as takeDpiValueFromFile leaves it.
    void takeDpiCodeFromFile(int level, uint value);
    // False when the mouse did not take the file's image: with the copy as it was when nothing
    // reached it, else with *inPart set and the copy read again (unknown where it cannot be).
    bool applyFileContent(const FileContent &content, bool *inPart);

    VellinLite *device;
    std::array<quint8, Image::Size> imageBytes{};
    std::array<std::array<quint8, MacroBlockSize>, MacroBlocks> macroBlocks{};
    // False until the mouse has given its key block: a block never read is never written back.
    bool keysLoaded = false;
    bool blocksRead = false;
    // What the mouse gave (or a whole file brought), each written back only then: a copy never
    // read would go back as zeros (a macro block a key plays, a DPI table of 0 levels).
    enum Part { DpiLevelPart, LedColorPart, LedModePart, DpiTablePart, MacroPart };
    static constexpr quint16 AllParts = (1u << (MacroPart + MacroBlocks)) - 1;
    quint16 partsRead = 0;
    bool partRead(int part) const { return partsRead & (1u << part); }
    void notePart(int part, bool read) { partsRead = read ? quint16(partsRead | 1u << part) : partsRead; }
};
