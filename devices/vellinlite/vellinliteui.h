#pragma once

#include "devices/drask/draskdesignui.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class VellinLite;
class VellinLiteProfile;

// The device window of a Vellin Lite: hosts the "vellinlite" page and publishes itself to it as
// "DraskWidget". Everything the page does with the mouse goes through these slots; the files,
// notices, sound editor and pointer settings are the shared windows'.
class VellinLiteUI : public DraskDesignUI
{
    Q_OBJECT
public:
    VellinLiteUI(quint16 productId, QWidget *parent, HIDDevice *device);
    ~VellinLiteUI() override;

    // HIDDeviceUI
    int deviceType() override;

    // The device applies the colour the lighting page holds with its unsaved changes.
    void applyLedColor();
    bool isLedPageModified();

    static constexpr int KeyboardCategory = 7;
    int keyboardCategory() const override { return KeyboardCategory; }
    // The page functions: 32-bit definition -> category * 256 + index.
    static QMap<quint32, int> keyFunctionTable();

    // What the pages need to know of the mouse (profile count, Aim DPI values, DPI stages).
    Q_INVOKABLE QVariantMap pageFacts() const;

public slots:
    // The firmware page starts these checks by name; they wait, bounded, until they can decide.
    void autoCheckFWVersion();
    void autoCheckQrsVersion();
    void updateFW();

    // Profiles (their hot keys are the shared window's).
    void applyProfile();
    void profileReset(uchar profileNo);
    void setCurrentProfile(int profileNo);

    // Macros (the key slots are the Drask design's).
    void applyMacros();
    bool isMacroModified();

    // Lighting of the current profile; modes 4 and 99 reach every profile.
    void setLedMode(int mode);
    int getLedMode();

    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);

protected:
    void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to) override;
    void pageFileRemoved(FilePanes::FileKind kind, const QString &path) override;
    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override;
    std::unique_ptr<PointerProfile> pointerProfile() const override;
    int pageKeyCount() const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    int currentProfileNumber() const override;
    bool importProfileFile(int profileNo, const QString &path) override;
    bool exportProfileFile(int profileNo, const QString &path) override;
    std::unique_ptr<DraskDesignProfile> designProfile() const override;
    // Keys 0-15 of the profile; the page's own counts cover 0-7.
    bool isPageKey(int key) const override { return key >= 0 && key < 16; }
    const QMap<quint32, int> &pageFunctions() const override { return keyFunctions; }
    QString keyCombinationText(quint32 definition) const override;
    QString macroKeyName(quint32 usage) const override;

private:
    VellinLite *vellin() const;
    VellinLiteProfile *currentProfile() const;
    VellinLiteProfile *profileAt(int profileNo) const;
    void showCurrentProfile();

    quint16 pid;
    QMap<quint32, int> keyFunctions;
};
