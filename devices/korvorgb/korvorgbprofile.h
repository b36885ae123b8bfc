#pragma once

#include "devices/korvorgb/korvorgbcommands.h"
#include "framework/devicewindow/pointersettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>

class KorvoRGB;

// One of the five profiles of a Korvo R7 RGB: its copies of the lighting and DPI block, the key
// block and its eight macro blocks as the mouse holds them, and its group ("Profile" + index)
// of the model's settings file.
class KorvoRGBProfile : public QObject
{
    Q_OBJECT
public:
    static constexpr int BlockSize = KorvoRGBCommands::BlockSize;
    static constexpr int MacroBlocks = KorvoRGBCommands::MacroBlocksPerProfile;
    using Block = std::array<quint8, BlockSize>;

    // Reads the profile from the mouse.
    KorvoRGBProfile(KorvoRGB *owner, quint8 index);

    quint8 index() const { return profileIndex; }
    bool isCurrent() const;
    quint8 firstMacroBlock() const { return quint8(8 * profileIndex + 1); }
    quint8 lastMacroBlock() const { return quint8(8 * profileIndex + 8); }

    // --- settings ---
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(int i) const;
    void setMatchApplication(int i, const QString &fileName);
    QString hotKey() const;
    // The hot key stored afterwards: "" when it cannot be registered or another profile holds it.
    QString setHotKey(const QString &keySequence);
    QStringList keyArguments(quint8 k) const;
    void setKeyArguments(quint8 k, const QStringList &arguments);
    QStringList macroTexts(quint8 m) const;
    QString macroText(quint8 m, quint8 i) const;
    void setMacroTexts(quint8 m, const QStringList &texts);

    int cursorSpeed() const;
    bool acceleration() const;
    int doubleClickSpeed() const;
    int verticalScrollLines() const;
    void setCursorSpeed(uint speed);
    void setAcceleration(bool on);
    void setDoubleClickSpeed(uint speed);
    void setVerticalScrollLines(uint lines);
    int pollingRate() const;
    // False when the mouse did not take it; the settings keep what it has.
    bool setPollingRate(uint index);
    int liftOffSetting() const;
    void setLiftOffSetting(uint index);
    bool liftOffSettingEnabled() const;
    void setLiftOffSettingEnabled(bool on);
    int straightPathCorrection() const;
    void setStraightPathCorrection(uint index);
    bool isUsingCustomizedColor() const;
    void setIsUsingCustomizedColor(bool on);
    // Stages below the stage count read the block from the mouse; others give the stored value.
    int dpiLevelValue(uint stage);
    // False when the mouse did not take it; copy and settings keep what it has.
    bool setDPILevelValue(uint stage, int dpi);

    // --- notifiers ---
    QVariantList notifier(quint8 k) const;
    void setNotifier(quint8 k, const QVariantList &items);
    int soundNotifierOption(quint8 k) const;
    int timerNotifierOption(quint8 k) const;
    QString soundNotifierFile(quint8 k) const;
    QString timerNotifierFile(quint8 k) const;
    bool isSoundNotifierOn(quint8 k);
    bool isTimerNotifierOn(quint8 k);
    bool hasNotifier(quint8 k);

    // --- transfers; each closes the command interface at its end ---
    void readFromDevice();
    quint8 getDPILevel();
    // False when the mouse did not take it; the stage stays the one it reports.
    bool setDPILevel(uint stage);
    quint8 currentDpiStage() const { return dpiStage; }
    // The mouse announced another stage itself: only the copy follows.
    void takeDpiStageFromMouse(quint8 stage) { dpiStage = stage; }
    quint8 dpiStageCount() const { return stageCount; }
    // True when the mouse took the block and gave it back.
    bool setKeyDefinition(quint8 k, const std::array<quint8, 4> &definition, const QStringList *arguments = nullptr);
    // False when the mouse did not take the block: the copy stays as the mouse has it.
    bool restoreDefaultKey(quint8 k);
    // Changes key k in the copy only; the mouse gets it with the next key block.
    void keepKeyDefinition(quint8 k, const std::array<quint8, 4> &definition);

    // --- lighting ---
    void getLedModel(quint8 *out);
    // False (the copy as the mouse has it) when the block did not read or was refused.
    bool setLedModel(quint32 value);
    void getLedColor(quint8 i, quint8 *out);
    bool setLedColor(quint8 i, quint32 rgb);
    void getLedColorSequence(quint8 *out);
    // False when the mouse did not take it; the copy keeps what it has.
    bool setLogoMode(quint8 mode);
    void getLogoMode(quint8 *out);
    bool setLedColorByDefaultSequence(bool preset);
    bool setLedColorByDefaultZaruze(bool preset);
    bool setLedColorByDefaultAurora(bool preset);
    QByteArray lightingBlock() const { return bytes(lighting); }
    QByteArray ledModelMirror() const;
    QByteArray ledColourMirror() const;
    QByteArray logoMirror() const;

    // --- keys and macros ---
    QByteArray keyBlock() const { return bytes(keys); }
    // Key k's four bytes; arguments, when given, receive keyArguments(k).
    std::array<quint8, 4> keyDefinition(quint8 k, QStringList *arguments = nullptr) const;
    quint32 keyValue(quint8 k) const;
    bool isLeftClickKey(quint8 k) const;
    // The key block is read again when an earlier read failed; false while it cannot be read,
    // and then nothing of the copy may be written.
    bool loadKeys();
    bool isDefaultKey(uint k) const;
    quint8 macroBlockIndex(quint8 m) const;
    quint16 macroRepeatCount(quint8 m) const;
    QByteArray macroBlock(quint8 m) const;
    // Whether block m's copy is what the mouse holds; one not read yet is read now.
    bool loadMacroBlock(quint8 m);
    bool setMacroKey(int k, QString file, int mode, int count);
    // The blocks of a write to the mouse that went through: the keys and each macro block.
    struct Written
    {
        bool keys = false;
        std::array<bool, MacroBlocks> macros{};
    };
    // False when a block the copy never held whole was skipped.
    bool writeToDevice(bool defaultLighting, Written *written = nullptr);
    // Copies bytes 2..127 of an encoding into block m's copy; writes it when anything differed.
    // A block that cannot be read is neither changed nor written.
    bool updateMacroBlock(quint8 m, const QByteArray &encoded);

    // --- profile files ---
    // Factory keys, stage, rate, DPI values and lighting, then the program's settings of the
    // profile. False, with those settings as they were, when the mouse did not take a step.
    bool reset();
    // Writes the profile whole or not at all; false when it could not be written.
    bool exportToFile(const QString &path);
    // The blocks a profile file carries are read (again, where an earlier read failed); false
    // while they cannot be, and then no file is made of the copy.
    bool readForFile();
    // Reads and checks the whole file first; a file that is short, long or damaged is
    // refused with a message and changes nothing. True when the profile took it.
    bool importFromFile(const QString &path);
    // True when the bytes are a whole, sound export file.
    static bool isSoundProfileFile(const QByteArray &bytes);
    // The programs that switch to the profile of bytes that are a whole, sound export file.
    static std::optional<QStringList> filePrograms(const QByteArray &bytes);

private:
    struct FileContent;
    static bool parseFile(QIODevice *device, FileContent *content);
    void applyFileContent(const FileContent &content, Written *written);
    // The first key whose record the mouse would take as another function than the file's, -1
    // when there is none.
    int keyOutsideTable(const FileContent &content) const;
    QString key(const QString &name) const;
    QVariant value(const QString &name, const QVariant &defaultValue = QVariant()) const;
    QVariant pointerValue(PointerSettings::Setting setting) const;
    void setPointerValue(PointerSettings::Setting setting, const QVariant &value);
    void store(const QString &name, const QVariant &v);
    void flush();
    bool readLighting();
    bool writeLightingBack();
    void refreshMirrors();
    bool setPalette(const QByteArray &palette, bool preset);
    // Reads the block, changes it, writes it and reads it back.
    bool changeLighting(const std::function<void()> &change);
    bool writeKeyBlock();
    // The same for the lighting block and its mirrors.
    bool loadLighting();
    bool selectStageInMouse(quint8 stage);
    QString notifierFile(quint8 k, int item) const;
    bool isNotifierFileOn(quint8 k, int fileItem, int onItem);
    static QByteArray bytes(const Block &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), BlockSize); }

    KorvoRGB *owner;
    quint8 profileIndex;
    std::array<quint8, KorvoRGBCommands::LedModelSize> ledModel{};
    std::array<quint8, KorvoRGBCommands::ColoursSize> ledColours{};
    std::array<quint8, KorvoRGBCommands::LogoSize> logo{};
    Block lighting{};
    quint8 dpiStage = 0;
    quint8 stageCount = KorvoRGBCommands::DpiStages;
    Block keys{};
    bool keysLoaded = false;
    bool lightingLoaded = false;
    std::array<Block, MacroBlocks> macros{};
    std::array<bool, MacroBlocks> macrosLoaded{};
};
