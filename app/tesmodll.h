#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

// Host of an outside device-application library (device-table rows 0 to 2). The library
// loading is not in place yet: the host keeps its arguments and reports nothing to apply.
class TesmoDLL : public QObject
{
    Q_OBJECT
public:
    TesmoDLL(QString lib, WId mainWindow, QString hidPath, QString modelName, quint16 vid, quint16 pid,
             QObject *parent = nullptr);
    ~TesmoDLL() override;

    QString hidPath() const { return path; }
    quint16 productId() const { return pid; }

    void setLanguage(int languageIndex);
    void setLanguageFile(QString file, bool alignRight);
    void setKeyMap(int index);
    void openUI();
    void hideUI();
    void closeUI();
    void moveUI(QPoint mainWindowPosition);
    bool isModified();
    void applyChanges();
    void updateFirmware(QString file);
    void requestMouseStatistics();
    void requestKeyboardStatistics();

private:
    QString lib;
    QString path;
    QString model;
    quint16 vid;
    quint16 pid;
};
