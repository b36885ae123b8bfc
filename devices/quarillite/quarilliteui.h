#pragma once

#include "devices/keyboard/keyboardpagewindow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QuarilLite;
class QuarilLiteProfile;
struct QuarilLiteModel;

// The window of the Quaril Lite keyboard and its Vorpex KAV edition: hosts the "quarillite" or
// "quarilliteOEM" page and publishes itself to it as "DraskWidget". Everything the page does
// with the keyboard goes through these slots; what every keyboard of the Tolm design answers
// alike lives in KeyboardPageWindow.
class QuarilLiteUI : public KeyboardPageWindow
{
    Q_OBJECT
public:
    // Key numbers from here on address the second layer of key - SecondLayer.
    static constexpr int SecondLayer = 160;

    // vidPid = vendor id << 16 | product id.
    QuarilLiteUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~QuarilLiteUI() override;

    // HIDDeviceUI
    int deviceType() override;

    // Definition code -> category << 8 | index of the key page.
    static QMap<quint32, quint32> buildKeyFunctionCodes();

    // What the pages need to know of the keyboard: "profileCount" and "displayName".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the page draws, in key order: { index, usage, name }.
    Q_INVOKABLE QVariantList pageKeys() const;
    // The name a key usage goes by on the pages.
    static QString usageName(uchar usage);
    static constexpr uchar RightWinUsage = 0xE7;

private slots:
    void autoCheckFWVersion();

public slots:
    // Keys.
    void selectKey(int key, int isDoubleKey = 0);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getMacroKeyString(int modifiers, int key);
    void setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0, bool isDoubleKey = false);
    void applyMacros();
    bool isMacroModified();

    // Lighting.
    void setLedModeSpeed(int type, int option, int option2);
    // True when the keyboard took it.
    bool setLightFeedback(int offOrOn);
    int getLedOption2();

    // Profiles.
    // False, with one sentence told, when the keyboard did not take the whole reset.
    bool profileReset(uchar profileNo);

    // Key statistics.
    QVariantList muscleMemory();
    void resetStats();

    // Keyboard mode, Fn and right Windows.
    uchar getKeyboardMode();
    void setKeyboardMode(uchar mode);
    void set_Fn_Rwin(bool isFnChanged);
    bool get_Fn_Rwin();

protected:
    // Whether the user still wants the download key once told what it types.
    bool downloadKeyAccepted();
    // Says that a lighting write did not reach the keyboard.
    void tellNotTaken();

    // What the windows of the keyboards of this design do not share.
    struct WindowModel
    {
        const QuarilLiteModel *row; // null for an id outside the keyboard's table
        const char *otherPack;      // the page of an id outside the table
        const char *skinFolder;     // below the program folder's "skin"
        QString modeWord;           // the model in the replug question
    };
    QuarilLiteUI(quint32 vidPid, QWidget *parent, HIDDevice *device, const WindowModel &model);

    QSettings *keyboardSettings() const override;
    QString keyText(quint32 definition) const override;
    QString assignKeyboardKeys(int key, quint32 definition) override;
    Usage usage() override;
    std::optional<Lighting> lighting(int profileNo) const override;
    void writeLedColor(quint8 red, quint8 green, quint8 blue) override;
    void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to) override;
    void pageFileRemoved(FilePanes::FileKind kind, const QString &path) override;
    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override;
    int pageKeyCount() const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    uint keyStateMarks(int key) override;
    bool keyFunctionsKnown() const override;
    bool importProfileFile(int profileNo, const QString &path) override;
    bool exportProfileFile(int profileNo, const QString &path) override;
    QString exportRefusal(int profileNo) override;
    void profileChanged(int profileNo) override;
    int currentProfileNumber() const override;

private:
    static WindowModel liteWindowModel(quint32 vidPid);
    QuarilLite *quaril() const;
    QuarilLiteProfile *currentProfile() const;
    QuarilLiteProfile *profileAt(int profileNo) const;
    QString modelWord() const;
    // The key's entry in the key table names a second layer (14, 1, n).
    bool hasSecondLayer(int key) const;
    // What the other layer of key k plays from the key's one list of files, sites and folders,
    // in words; empty when it plays nothing from it or the key has one layer.
    QString otherLayerUse(int k, bool second);
    // Why a launch or macro is not given to a layer whose other layer plays other.
    QString sharedListText(const QString &other) const;

    const QuarilLiteModel *modelRow;
    QString modeWord;
    QString qmlName; // the model's pack key
};
