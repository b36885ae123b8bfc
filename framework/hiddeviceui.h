#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class HIDDevice;

// Base of every device window: the widget that hosts a device's QML page inside the settings
// window, and the slots every device page shares.
class HIDDeviceUI : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    HIDDeviceUI(QWidget *parent, HIDDevice *device);
    ~HIDDeviceUI() override;

    // The device id for the window's product id, -1 for one the window does not know.
    virtual int deviceType() = 0;
    virtual void setLanguage(int languageIndex) = 0;
    virtual void setKeyMap(int keyMapIndex);
    virtual void setBackgrounds(QStringList backgrounds);
    virtual void setBackgroundIndex(int backgroundIndex);

signals:
    // Emitted before setLanguage, so bindings on emptyString are evaluated again.
    void languageChanged();

public slots:
    QString getEmptyString();
    void hideKelm();
    void moveKelm(int x, int y);
    QString getKelmVersion();
    QString getFWVersion();
    bool isUserModeAdvanced();
    void setUserMode(bool isAdvanced = false);

protected:
    // The settings window, also the parent. It offers the slots hide(), move4Qml(int, int) and
    // getKelmVersion().
    QPointer<QWidget> kelmWindow;
    QPointer<HIDDevice> device;
};
