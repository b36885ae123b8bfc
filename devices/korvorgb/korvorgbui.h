#pragma once

#include "framework/devicewindow/mousepagewindow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class KorvoRGB;
class KorvoRGBProfile;
class QmlView;

// The window of the Korvo R7 RGB mouse: hosts the page "qrc:/drask/korvoRGB.qml" and publishes
// itself to it as "DraskWidget". The slots forward to the device or its current profile.
class KorvoRGBUI : public MousePageWindow
{
    Q_OBJECT
    // Set once the mouse asked for its firmware update; the device then lets the settings
    // window close it for the updater.
    Q_PROPERTY(bool forcedUpdate READ isForcedUpdate)
public:
    static constexpr int MacroCategory = 2;

    KorvoRGBUI(quint16 productId, QWidget *parent, HIDDevice *device);
    ~KorvoRGBUI() override;

    // HIDDeviceUI
    int deviceType() override;

    QString qrsName() const { return qrs; }
    int keyTextCategory() const { return keyTextCat; }
    bool isForcedUpdate() const { return forcedUpdate; }
    // Key-definition code -> category << 8 | index.
    const QMap<uint, int> &keyDefinitionMap() const { return definitionMap; }
    static QMap<uint, int> initKeyDefinitionMap(quint16 productId);

    // Called by the device.
    Q_INVOKABLE void saveLedColor();
    Q_INVOKABLE void onKeyPress(int key);
    // Downloads the window's pack; the window is then built anew with it.
    void updateQrs();

    // What the pages need to know of the mouse: "displayName", "profileCount",
    // "dpiStageCount" and "dpiValues" (values the mouse can store, ascending).
    Q_INVOKABLE QVariantMap pageFacts() const;

private slots:
    void slotIsNeedReset();
    void slot_Online_Load_Update();
    void slot_Wait_Kill();
    void autoCheckFWVersion();
    void autoCheckQrsVersion();

public slots:
    // Firmware update.
    void updateFW();

    // Profiles.
    void applyProfile();
    // False, with one sentence told, when the mouse did not take the whole reset.
    bool profileReset(uchar profileNo);
    void selectKey(int key);
    void setCurrentProfile(int profileNo);

    // Key definitions and macros.
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);
    QString getMacroKeyString(int modifiers, int key);
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // DPI stages of the current profile.
    uint getDPILevel();
    void setDPILevel(uint level);
    uint getDPILevelValue(uint level);
    void setDPILevelValue(uint level, uint dpiValue);

    // Lighting of the current profile.
    QVariantList getLedModel();
    // False (the page told why) when the mouse did not take it.
    bool setLedModel(uchar effect, uchar light, uchar speed, uchar direction);
    QVariantList getLedColor(uchar led_index);
    bool setLedColor(uchar led_index, uchar r, uchar g, uchar b);
    QVariantList getLedColorSequence();
    void setLedColorByDefaultSequence();
    // False (the page told why) when the mouse did not take the remembered colours.
    bool setCustomLedColor();
    void setLedColorByDefaultGlory();
    void setLedColorByDefaultZaruze();
    void setLedColorByDefaultDoubleRainbow();
    void setLedColorByDefaultAurora();
    void setLogoMode(uchar logoMode);
    uchar getLogoMode();
    bool getIsUsingCustomizedColor();
    void setIsUsingCustomizedColor(bool bIsUsingCustomizedColor);

    // Macros.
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
    KorvoRGB *korvo() const;
    KorvoRGBProfile *currentProfile() const;
    KorvoRGBProfile *profileAt(int profileNo) const;
    // Where a change or a read of the page starts: the reads the mouse left unanswered so far,
    // and the sentences the window said.
    struct Mark
    {
        int unanswered = 0;
        int told = 0;
    };
    Mark mark() const;
    // Tells the page when a lighting change did not reach the mouse; gives taken.
    bool lightingTaken(bool taken, const Mark &start);
    // A change the mouse took whose reads since start went unanswered, the mouse gone: what it
    // holds is not known, and that is said; false then. Else taken, or refused told.
    bool takenOrTold(bool taken, const Mark &start, const QString &refused);
    // The page's read since start went unanswered, the mouse gone: said, unless the change
    // before it said how it ended.
    void tellIfGone(const Mark &start);
    int toldCount = 0;
    bool lastChangeTold = false;

    bool forcedUpdate = false;
    bool checksStarted = false;
    quint16 pid;
    QString qrs;
    int keyTextCat = 7;
    QString skinPath;
    QMap<uint, int> definitionMap;
};
