#pragma once

#include "devices/drask/draskdesignui.h"
#include "devices/drask/draskprofile.h"

#include <QByteArray>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Drask;
class QmlView;

// The device window of the Drask-family mice: hosts the model's QML page and publishes itself
// to it as "DraskWidget". Everything the page does with the mouse goes through these slots.
class DraskUI : public DraskDesignWindow<Drask, DraskProfile>
{
    Q_OBJECT
public:
    DraskUI(quint16 productId, QWidget *parent, HIDDevice *device);
    ~DraskUI() override;

    // HIDDeviceUI
    int deviceType() override;

    quint16 productId() const { return pid; }
    QString qmlKey() const { return key; }
    int keyboardCategory() const override { return keyboardCat; }

    // Per-model values; an unknown product id gives an empty key and folder and category 7.
    static QString qmlKeyOf(quint16 productId);
    static QString skinFolderOf(quint16 productId);
    static int keyboardCategoryOf(quint16 productId);
    // The page functions of a model: 32-bit definition -> category * 256 + index.
    static QMap<quint32, int> keyFunctionTableOf(quint16 productId);
    const QMap<quint32, int> &keyFunctions() const { return keyFunctionTable; }

    // What the pages need to know of the model: the facts of the model table plus
    // "dpiStageCount" and "dpiValues", the stage values the model can code, ascending.
    Q_INVOKABLE QVariantMap pageFacts() const;

public slots:
    // The firmware and interface-pack checks: the page starts them, they wait (bounded) until
    // they can decide. Public, as the page calls them by name.
    void autoCheckFWVersion();
    void autoCheckQrsVersion();

    // Versions and updates.
    void updateFW();
    // Downloads this model's interface pack; the window is then built anew with it.
    void updateQrs();

    // Profiles (the others are the Drask design's).
    void setCurrentProfile(int profileNo);

    // The Drask takes only the indexes its code tables have a row for.
    void setPollingRate(uint index) override;
    void setLedMode(int mode);
    int getLedMode();

    // Macros.
    void applyMacros();

    // Usage statistics and the statistics service.
    QVariantList muscleMemory();
    void resetStats();
    void writeMuscleMemory();
    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);
    QVariantList getAgonixSettings();
    void setAgonixRememberMe(bool isEnabled);
    void setAgonixAutoLogin(bool isEnabled);
    void loginAgonix(QString account, QString password);
    void logoutAgonix();
    void loginFailedAgonixPage();
    // The device calls these when the service answers or the login ends.
    void updateAgonixPage(QVariantList record);
    void logoutAgonixPage();
    // The device calls this when it cannot be read: the statistics page stops asking.
    void stopStatisticsPolling();

    bool isMacroModified();

    // The device calls it by name among the window's slots.
    void refreshProfileMenu() override;

protected:
    void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to) override;
    void pageFileRemoved(FilePanes::FileKind kind, const QString &path) override;
    int pageKeyCount() const override;
    bool startRecording() override;
    QStringList recordedLines(int option, bool ignoreMouse, bool stop) override;
    int currentProfileNumber() const override;
    bool isPageKey(int key) const override;
    const QMap<quint32, int> &pageFunctions() const override { return keyFunctionTable; }
    QString keyCombinationText(quint32 definition) const override;
    QString macroKeyName(quint32 usage) const override;

private:
    Drask *drask() const;
    DraskProfile *profileAt(int profileNo) const override;
    void showCurrentProfile();

    bool deviceMacroModified();
    QVariantList statisticsValues();

    quint16 pid;
    QString key;
    QString skinPath;
    int keyboardCat = 7;
    int noticeId = 0;
    QMap<quint32, int> keyFunctionTable;
};
