#pragma once

#include "framework/devicewindow/mousepagewindow.h"

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class KorvoRGBQ7;
class KorvoRGBQ7Profile;
class QmlView;

// The window of the Korvo Q7 RGB mouse: hosts the page "qrc:/drask/KorvoQ7.qml" and publishes
// itself to it as "DraskWidget". The slots forward to the device or its current profile.
class KorvoRGBQ7UI : public MousePageWindow
{
    Q_OBJECT
public:
    static constexpr int MacroCategory = 2;
    static constexpr int KeyTextCategory = 7;

    KorvoRGBQ7UI(quint16 productId, QWidget *parent, HIDDevice *device);
    ~KorvoRGBQ7UI() override;

    // HIDDeviceUI
    int deviceType() override;

    QString qrsName() const { return qrs; }
    // Key-definition code -> category << 8 | index.
    const QMap<uint, int> &keyDefinitionMap() const { return definitionMap; }
    static QMap<uint, int> initKeyDefinitionMap();

    // Called by the device.
    void saveLedColor();
    void onKeyPress(int key);
    void reloadLogo();
    void refreshLightSwitches(bool ledOn, bool dpiLedOn);
    // The mouse gave blocks it did not give when the window opened: every page shows them.
    void followDevice();
    // The device is going away before its window.
    void deviceGone();
    // Downloads the window's pack; the window is then built anew with it.
    void updateQrs();

    // What the pages need to know of the mouse: "displayName", "profileCount",
    // "dpiStageCount" and "dpiValues" (the values the mouse can store, ascending).
    Q_INVOKABLE QVariantMap pageFacts() const;

public slots:
    void autoCheckFWVersion();
    void autoCheckQrsVersion();
    void updateFW();

    void applyProfile();
    // False, with one sentence told, when the mouse did not take the whole reset.
    bool profileReset(uchar profileNo);
    void selectKey(int keyId);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int keyId, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);

    QString getMacroKeyString(int modifiers, int key);
    bool setMacroKey(int keyId, QString macroFile, int mode = 0, int arg1 = 0);

    QVariantList loadTimer(QString fileName) override;

    uint getDPILevel();
    void setDPILevel(uint level);
    uint getDPILevelValue(uint level);
    void setDPILevelValue(uint level, uint dpiValue);

    // Lighting and DPI LEDs of the current profile.
    QVariantList getLedModel();
    void setLedModel(uchar effect, uchar light, uchar speed, bool option_flag);
    QVariantList getLedColor(uchar led_index);
    void setLedColor(uchar led_index, uchar r, uchar g, uchar b, bool bUseGlobalSetting);
    void setLedColor(uchar led_index, uchar r, uchar g, uchar b);
    QVariantList getLedColorSequence();
    void setCustomLedColor();
    void setLedColorByDefaultSequence();
    bool getLedPowerEnabled();
    void setLedPowerEnabled(bool bEnable);
    bool getIsUsingCustomizedColor();
    void setIsUsingCustomizedColor(bool bIsUsingCustomizedColor);
    uint getDPIsLedSpeed();
    void setDPIsLedSpeed(uchar speedIndex);
    uint getDPIsLedColorIndex(uchar dpi_stage);
    void setDPIsLedColorIndex(uchar dpi_stage, uchar colorIndex);
    bool getDPIsLedPowerEnabled();
    void setDPIsLedPowerEnabled(bool bEnable);

    void startSettingProfileHotKey() override;
    void endSettingProfileHotKey() override;
    void applyMacros();

    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);
    bool isMacroModified();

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
    QString exportRefusal(int profileNo) override;

private:
    KorvoRGBQ7 *korvo() const;
    // Profile names, current profile, lighting and the macro mark as the device has them.
    void loadPages();
    KorvoRGBQ7Profile *currentProfile() const;
    int failedWrites() const;
    // Tells the page when a write since failedBefore did not reach the mouse.
    // Says text (in the words for an unread mouse when it is one) when a write failed since
    // failedBefore; false then.
    bool tellRefused(int failedBefore, const QString &text);
    void tellLightingRefused(int failedBefore);
    static QString lightingRefused();
    KorvoRGBQ7Profile *profileAt(int profileNo) const;

    quint16 pid;
    QString qrs;
    QString skinPath;
    QMap<uint, int> definitionMap;
};
