#pragma once

#include "devices/drask/draskdesignui.h"
#include "devices/vellinlite/vellinliteprofile.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class VellinLite;

// The Vellin Lite profile's own names of the members the shared window slots reach. The macro
// blocks are the mouse's: every profile holds the same copy.
struct VellinLitePageNames
{
    static constexpr int MacroBlocks = VellinLiteProfile::MacroBlocks;
    static constexpr auto macroBlock = &VellinLiteProfile::macroBlock;
    static constexpr auto dpiLevel = &VellinLiteProfile::dpiLevel;
    static constexpr auto setDpiLevel = &VellinLiteProfile::setDPILevel;
    static constexpr auto dpiValue = &VellinLiteProfile::dpiLevelValue;
    static constexpr auto setDpiValue = &VellinLiteProfile::setDPILevelValue;
    static constexpr auto dpiValueX = &VellinLiteProfile::dpiLevelValueX;
    static constexpr auto dpiValueY = &VellinLiteProfile::dpiLevelValueY;
    static constexpr auto setDpiValueXY = &VellinLiteProfile::setDPILevelValue2;
    static constexpr auto isDefaultKey = &VellinLiteProfile::isDefaultKeyDefinition;
    static bool reset(VellinLiteProfile &p) { return p.reset(); }
    static bool importFile(VellinLiteProfile &p, const QString &path) { return p.importProfile(path); }
    static bool exportFile(VellinLiteProfile &p, const QString &path) { return p.exportProfile(path); }
};

// The device window of a Vellin Lite: hosts the "vellinlite" page and publishes itself to it as
// "DraskWidget". Everything the page does with the mouse goes through these slots; the files,
// notices, sound editor and pointer settings are the shared windows'.
class VellinLiteUI : public DraskDesignWindow<VellinLite, VellinLiteProfile, VellinLitePageNames>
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

    // Profiles (the others are the Drask design's).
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
    int pageKeyCount() const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    int currentProfileNumber() const override;
    // Keys 0-15 of the profile; the page's own counts cover 0-7.
    bool isPageKey(int key) const override { return key >= 0 && key < 16; }
    const QMap<quint32, int> &pageFunctions() const override { return keyFunctions; }
    QString keyCombinationText(quint32 definition) const override;
    QString macroKeyName(quint32 usage) const override;

private:
    VellinLite *vellin() const;
    VellinLiteProfile *profileAt(int profileNo) const override;
    void showCurrentProfile();

    quint16 pid;
    QMap<quint32, int> keyFunctions;
};
