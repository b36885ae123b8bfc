#pragma once

#include "framework/hiddeviceui.h"

#include <QMap>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class Cm108ahUserEqModes;
class Download;
class KelmHeadsetHost;
class Downloader;
class Cm108bUserEqModes;
class MsgBox;
class ProgressBox;
class QmlView;
class QSettings;
class Widget;

// The property a device window keeps the event loop level it was opened at under.
inline constexpr char WindowLoopLevel[] = "kelmOpenedAtLoopLevel";

// The settings window: program options, the device list and the device windows, the headset
// page, the file browsers and languages, on the page "qrc:/settings/main.qml" of "kelm.qrs".
// Everything its page does goes through the slots below; the page sees this object as
// "wSettings".
class KELM : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    explicit KELM(Widget *parent);
    ~KELM() override;

    // Lists a detected device, or offers its download when its library is missing.
    void addDevice(int type, int did, QString path);
    // Shows in the device list why a connected device is missing from it.
    void showPermissionNotice(const QString &text);
    // Takes a device off the list and deletes its window.
    void removeDevice(int did, QString path);
    // The device list shows the device as being read (its window cannot open yet), or as ready.
    void setDeviceBeingRead(int did, QString path, bool reading);
    // Closes a found device through the main window before a firmware update or driver
    // installation.
    Q_INVOKABLE void closeDevice(int did);

    // The hint table's text for key, or key itself. Device windows ask for it by name.
    Q_INVOKABLE QString hintText(QString key) const;
    // Replaces the hint table by the file's entries (none for an empty or unreadable file).
    void loadHintFile(QString path);
    // The hint file of a language of the list, empty for an index outside it.
    QString hintFileName(int index) const;
    bool removeDirectory(QString path);
    // Hands a sound file to the main window's music player.
    void playMusic(QString file);

    MsgBox *msgBox() const { return messageBox; }
    ProgressBox *progressBox() const { return progress; }
    // True while the message box or the progress box is shown.
    bool isBoxShown() const;
    QmlView *view() const { return qmlView; }
    // The window of a device id, null when it was not opened.
    HIDDeviceUI *deviceWindow(int did) const { return deviceWindows.value(did); }

signals:
    void languageChanged();

private slots:
    void autoCheckKelmVersion();
    // Says once which settings files and keys were set back since the last time.
    void tellSettingsSetBack();
    // The stored notice options on the notices page, once that page is made.
    void showNoticeOptions();
    void slotCM108AHCmdFailed();
    void slotCM108BCmdFailed();

public slots:
    QString getEmptyString() { return QString(); }
    int getCm108Did() { return cm108Did; }
    void show();
    void hide();
    void move4Qml(int x, int y);
    void applyProfiles();
    void setExplainLanguage(int index);
    void setKeyboardKeymap(int index);
    void setAutoSaveWhenKelmExit(bool isChecked);
    void setConfigNoticeOptionGenre(QString objectName, int genre);
    void setConfigNoticeOptionUseSound(QString objectName, bool useSound);
    void setConfigNoticeOptionUseOSD(QString objectName, bool useOSD);
    void testOSDColorOption(QString osdProfile, QString osd);
    void setOSDColorButtons(int index);
    void setPositionButtons(int index);
    void setFontSizeOptions(int index);
    void hideDevices();
    // The device list in front: the device windows step aside and this window takes the focus.
    void showDeviceList();
    void showDevice(int did, QString path);
    void openUrl(QString url);
    QString getKelmVersion();
    QString hint(QString key);
    QString getKelmPath();
    void setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters, bool showFileExtension);
    void refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                    bool showFileExtension, QStringList dirs, QStringList files);
    void setBackgrounds(QVariantList backgrounds);
    void setBackground(int index);
    int getBackground();
    void OnHandleAudioControl(int buttonID, int buttonState);
    void exeUpdater_PLM6641(QString fwFileName);
    void exeUpdater_PLX7264(QString fwFileName);

protected:
    // Never smaller than its pages; larger, it shows them in its middle, the rest in the
    // pages' own colour.
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the pages lie in the window: the list's page and every device window over it.
    QRect pagesRect() const;
    void placePages();
    // The packs' translation of a language of the list, when they carry one.
    void installTranslation(int index);
    void publishHeadset(bool chipB);
    void offerLibrary(int did);
    void nameAsListed(HIDDeviceUI *window, int did) const;
    void setOption(const QString &key, const QVariant &value);

    QString lastOfferModel;
    int cm108Did = 0;
    QVariantList languageNames;
    MsgBox *messageBox = nullptr;
    ProgressBox *progress = nullptr;
    QSettings *settings;
    Widget *mainWindow;
    QmlView *qmlView = nullptr;
    QMap<int, QPointer<HIDDeviceUI>> deviceWindows;
    QMap<QString, QString> hintTable;
    // The key the hint line shows, said again in a newly picked language.
    QString shownHintKey;
    int testOsdId = 0;
    Cm108ahUserEqModes *cm108ahUserEqModes = nullptr;
    Cm108bUserEqModes *cm108bUserEqModes = nullptr;
    std::unique_ptr<KelmHeadsetHost> headsetHost;
    // The settings pack as registered, so the same file is unregistered.
    QString registeredPack;

    // ---- version checks, downloads and updaters (kelm_updates.cpp)
public slots:
    // Reached by name from the main window's messages, the device windows and their pages.
    bool saveThenCheckForUpdate();
    QString takeOnlineVersion();
    void checkOnlineVersion();
    QString takeFirmwareVersion(int deviceType);
    int takeQrsUpdate(int deviceType);
    // Why no version will come from the takes above (see DeviceShell); empty while one may.
    QString onlineVersionEnd() const;
    QString firmwareCheckEnd(int deviceType) const;
    QString packCheckEnd(int deviceType) const;
    // Lists that failed or named nothing are fetched anew by the next take.
    void askOnlineAgain();
    void downloadQrs(int deviceType);
    void downloadFirmware(int deviceType);
    // Fetches the library (or driver) of a device-table row the user agreed to download.
    void downloadDeviceLibrary(int did);
public:
    QString saveFirmwareReply(Download *reply);
    QString saveQrsReply(Download *reply);
    Downloader *downloader();
public slots:
    void updateFW_PLM6641();
    void cbDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
private slots:
    void namFinished(Download *reply);
private:
    Download *get(const QString &address);
    QString updateBaseAddress();
    QString firmwareBaseAddress();
    void readVersion(Download *reply);
    void runUpdateCheck(Download *reply);
    // The open device pages learn how the update check ended (version, or why it failed).
    void tellProgramCheckEnd(const QString &version, const QString &why);
    void readFirmwareList(Download *reply);
    void readPackList(Download *reply);
    void finishPack(Download *reply);
    void finishFirmware(Download *reply);
    void finishDriver(Download *reply);
    void finishUpdateFile(Download *reply);
    void downloadFailed(Download *reply);
    void cancelProgramUpdate(const QString &why);
    // The reason a download failed, in the user's words.
    static QString failureText(const Download *reply);

    Download *versionReply = nullptr;
    Download *updateCheckReply = nullptr;
    QMap<Download *, QString> updateReplies;
    QString updateFolder;
    Download *firmwareListReply = nullptr;
    Download *packListReply = nullptr;
    QMap<Download *, QString> firmwareReplies;
    QMap<Download *, QString> packReplies;
    QMap<int, Download *> firmwareRequests;
    QMap<int, Download *> packRequests;
    QMap<Download *, int> driverDownloads;
    Downloader *network = nullptr;
    QString onlineVersion;
    QStringList firmwareVersions;
    QStringList firmwareFiles;
    QList<int> packVersions;
    QStringList packFiles;
    // Why a list could not be fetched, its words made when asked (a page shows them again
    // after a language switch); while set, the takes do not ask for it again.
    std::function<QString()> versionFailure;
    std::function<QString()> firmwareListFailure;
    std::function<QString()> packListFailure;
    // Fetched and not asked again since: a device it names nothing for gets no fresh fetch.
    bool firmwareListFresh = false;
    bool packListFresh = false;
    // The devices whose entry of the current lists was handed out.
    QSet<int> firmwareTaken;
    QSet<int> packTaken;
};
