#pragma once

#include "framework/devicewindow/hotkeypagewindow.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class TolmLite;
class TolmLiteProfile;

// The device window of the Tolm Lite keyboard: hosts the "tolmEssential" page and publishes
// itself to it as "DraskWidget". The keyboard has no configuration protocol, so every slot works
// on the device's settings file and on its key engine; the files, notices, sound editor and
// profile files are the shared windows'.
class TolmLiteUI : public HotKeyPageWindow
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    TolmLiteUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~TolmLiteUI() override;

    // HIDDeviceUI
    int deviceType() override;
    void setLanguage(int languageIndex) override;
    void setKeyMap(int keyMapIndex) override;

    quint32 deviceId() const { return vidPid; }
    // The page's name, also its pack's: empty for an id outside the family.
    QString pageName() const { return qmlName; }

    // What the page needs to know of the keyboard: "profileCount" and "displayName".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the page draws, in key order: { index, usage, name }.
    Q_INVOKABLE QVariantList pageKeys() const;

public slots:
    void updateFW();

    // Profiles.
    void applyProfile();
    bool profileReset(uchar profileNo);
    void setCurrentProfile(int profileNo);

    // Keys, all on the current profile.
    void selectKey(int key);
    // Every category returns the key to its default: the keyboard has no other functions.
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getMacroKeyString(int modifiers, int key);
    // False, with nothing changed, when the macro file does not exist.
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);
    void applyMacros();
    bool isMacroModified();

    // The keyboard keeps no key statistics.
    QVariantList muscleMemory();
    void resetStats();
    void writeMuscleMemory();
    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);

protected:
    void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to) override;
    void pageFileRemoved(FilePanes::FileKind kind, const QString &path) override;
    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override;
    int pageKeyCount() const override;
    bool takesKeyOnComputer(uint virtualKey) const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    int currentProfileNumber() const override;
    bool importProfileFile(int profileNo, const QString &path) override;
    bool exportProfileFile(int profileNo, const QString &path) override;

private:
    TolmLite *tolmLite() const;
    TolmLiteProfile *currentProfile() const;
    TolmLiteProfile *profileAt(int profileNo) const;
    static bool isKey(int key);

    quint32 vidPid;
    QString qmlName;
};
