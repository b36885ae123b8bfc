#pragma once

#include "devices/keyboard/keyboardpagewindow.h"

#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QmlView;
class Tolm;
class TolmProfile;

// The device window of the Tolm keyboard: hosts the "tolm" page and publishes itself to it as
// "DraskWidget". Everything the page does with the keyboard goes through these slots.
class TolmUI : public KeyboardPageWindow
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    TolmUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~TolmUI() override;

    // HIDDeviceUI
    int deviceType() override;

    // Device definition (byte 0 in the high byte) -> category << 8 | index.
    static QMap<quint32, quint32> buildKeyFunctionCodes();

    // What the pages need to know of the keyboard: "profileCount" and "displayName".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the page draws, in key order: { index, usage, name } with the HID usage that
    // places the key and its name.
    Q_INVOKABLE QVariantList pageKeys() const;

    // The USB warning, replaceable in tests.
    virtual void showWarning(const QString &text, const QString &caption);

private slots:
    void autoCheckFWVersion();
    void slot_Wait_Kill();

public slots:
    // Profiles.
    // False, with one sentence told, when the keyboard did not take the whole reset.
    bool profileReset(uchar profileNo);

    // Keys.
    void selectKey(int key);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());

    // Macro files and macros.
    QString getMacroKeyString(int modifiers, int key);
    void setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // Lighting.
    void setLedModeSpeed(int type, int option);

    // The macro memory.
    void applyMacros();

    // Key statistics.
    QVariantList muscleMemory();
    // The statistics page is no longer shown.
    void statisticsLeft();
    void resetStats();

    // Keyboard mode.
    uchar getKeyboardMode();
    void setKeyboardMode(uchar mode);

    bool isMacroModified();

protected:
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

private:
    Tolm *tolm() const;
    TolmProfile *currentProfile() const;
    TolmProfile *profileAt(int profileNo) const;
    QString modelWord() const;

    // The device's macro memory, statistics and profile files.
    int usedMacroBlockCount();
    bool deviceMacroModified();
    bool assignMacro(TolmProfile *profile, int key, const QString &macroFile, int mode, int arg1);
    void renameMacroReferences(const QString &from, const QString &to);
    void resetMacroKeys(const QString &path);
    bool writeDeviceMacros();
    bool importProfile(TolmProfile *profile, const QString &path);
    bool exportProfile(TolmProfile *profile, const QString &path);
    QVariantList statisticsValues();
    void resetStatistics();

    QString qmlName; // the model's pack key
};
