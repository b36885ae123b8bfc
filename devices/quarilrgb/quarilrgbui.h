#pragma once

#include "framework/devicewindow/devicepagewindow.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QuarilRGB;
class QuarilRGBProfile;
struct QuarilRGBEdition;

// The window of the Quaril RGB keyboard: hosts the "quarilRGB" page and publishes itself to it
// as "DraskWidget". Everything the page does with the keyboard goes through these slots.
class QuarilRGBUI : public DevicePageWindow
{
    Q_OBJECT
    // Read by the device's firmware update: a forced update closes the device afterwards.
    Q_PROPERTY(bool firmwareUpdateRunning READ isFirmwareUpdateRunning)
public:
    static constexpr int MacroCategory = 2;
    static constexpr int KeyboardKeyCategory = 4;
    static constexpr quint32 DownloadFunction = 0x0F000200;

    // vidPid = vendor id << 16 | product id.
    QuarilRGBUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~QuarilRGBUI() override;

    // What sets one edition's window apart: the models its ids and pack keys come from, the
    // context of its translated texts and its skin folder below "skin/".
    struct WindowKind
    {
        const QuarilRGBEdition &edition;
        const char *translationContext;
        const char *skinFolder;
    };

    // HIDDeviceUI
    int deviceType() override;
    void setLanguage(int languageIndex) override;
    void setKeyMap(int keyMapIndex) override;

    quint32 deviceId() const { return vidPid; }
    bool isFirmwareUpdateRunning() const { return firmwareUpdateRunning; }

    // Definition code -> category << 8 | index; the Search entry follows the system's version.
    static QMap<uint, int> buildKeyDefinitionTable(int windowsMajorVersion);
    const QMap<uint, int> &keyDefinitions() const { return keyDefinitionTable; }

    // What the pages need to know of the keyboard: "profileCount", "displayName",
    // "pictureCount", "keyCount".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the pages draw: { index, usage, name }, usage 0 for keys of no usage.
    Q_INVOKABLE QVariantList pageKeys() const;

    // What the device calls on the page.
    Q_INVOKABLE void applyLedPage();
    Q_INVOKABLE void pressLedPageKey(int key);
    Q_INVOKABLE void reloadLedPage();
    void setMenuCurrentProfile(int index) override;
    Q_INVOKABLE void updateMacroSpaceUsage();

    // The page's warnings, replaceable in tests.
    virtual void showWarning(const QString &title, const QString &text);

private slots:
    void slotIsNeedReset();
    void slot_Online_Load_Update();
    void slot_Wait_Kill();

public slots:
    // The firmware page starts the check; it reschedules itself until it can decide.
    void autoCheckFWVersion();
    void updateFW();

    // Profiles.
    void applyProfile();
    // False, with one sentence told, when the keyboard did not take the whole reset.
    bool profileReset(uchar profileNo);
    void pictureReset(int pictureindex);

    // Keys.
    void selectKey(int key);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);

    // Macros.
    QString getMacroKeyString(int modifiers, int key);
    void setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // Lighting and pictures.
    QList<QVariant> getLedModel();
    void setLedModel(uchar effect, uchar speed, uchar light, uchar direction);
    QList<QVariant> getLedColor();
    void setLedColor(uchar r, uchar g, uchar b);
    QList<QVariant> getUserPicture(int index);
    bool loadUserPictureFromFile();
    // Writes the picture to the keyboard and tells whether it took it.
    bool setUserPicture(int index, QList<QVariant> listData);
    void saveUserPictureToFile(QList<QVariant> listData);

    // The macro memory: false, with the reason told, when the keyboard did not take every macro.
    bool applyMacros();

    bool isMacroModified();

    // Keyboard options.
    void set_Fn_Rwin(bool isFnChanged);
    bool get_Fn_Rwin();
    void set_Consecutive(bool isConsecutiveChanged);
    bool get_Consecutive();

protected:
    QuarilRGBUI(const WindowKind &kind, quint32 vidPid, QWidget *parent, HIDDevice *device);
    QString pageName() const { return qmlName; }

    void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to) override;
    void pageFileRemoved(FilePanes::FileKind kind, const QString &path) override;
    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override;
    int pageKeyCount() const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    uint keyStateMarks(int key) override;
    bool importProfileFile(int profileNo, const QString &path) override;
    bool exportProfileFile(int profileNo, const QString &path) override;
    QString exportRefusal(int profileNo) override;
    void profileChanged(int profileNo) override;
    int currentProfileNumber() const override;

private:
    QuarilRGB *quaril() const;
    QuarilRGBProfile *currentProfile() const;
    QuarilRGBProfile *profileAt(int profileNo) const;
    QString modelName() const;
    // A picture file's 512 values, or nothing after the warning.
    std::optional<QVariantList> readPictureFile(const QString &file);
    void showPicture(const QByteArray &picture);

    // One of the window's texts, translated in its edition's context.
    QString text(const char *source) const;

    const QuarilRGBEdition &edition;
    const char *textContext;
    quint32 vidPid;
    bool firmwareUpdateRunning = false;
    QString qmlName; // the model's pack key
    QMap<uint, int> keyDefinitionTable;
};
