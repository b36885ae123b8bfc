#pragma once

// The headset objects as the settings window and the driver check use them. They stand in
// until the headset audio control is in place; replace this file with its headers then.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class KELM;

class CM108AH : public QObject
{
    Q_OBJECT
public:
    static CM108AH *instance();
    ~CM108AH() override;

    // How many virtual speakers init() finds: eight when every read succeeds (tests lower it).
    static int speakersFound;

    void init();
    QObject *virtualSpeakerHead() { return head; }
    QList<QObject *> virtualSpeakers() { return speakers; }

signals:
    void onCmdFailed();

private:
    CM108AH() = default;
    QObject *head = nullptr;
    QList<QObject *> speakers;
};

class CM108B : public QObject
{
    Q_OBJECT
public:
    static CM108B *instance();
    ~CM108B() override;

    static int speakersFound;

    void init();
    QObject *virtualSpeakerHead() { return head; }
    QList<QObject *> virtualSpeakers() { return speakers; }
    // True when the chip's driver package is installed; Linux needs none.
    bool isDriverPackagePresent() { return true; }
    void installDriver(QString kitFileName);

    QPointer<KELM> settingsWindow;

signals:
    void onCmdFailed();

public slots:
    void slot_Online_Load_Update();

private:
    CM108B() = default;
    QObject *head = nullptr;
    QList<QObject *> speakers;
};

// The user-equaliser preset stores; each keeps its presets in path + ".ini".
class Cm108ahUserEqModes : public QObject
{
    Q_OBJECT
public:
    Cm108ahUserEqModes(QString path, QObject *parent);
    QString iniPath() const { return file; }

private:
    QString file;
};

class Cm108bUserEqModes : public QObject
{
    Q_OBJECT
public:
    Cm108bUserEqModes(QString path, QObject *parent);
    QString iniPath() const { return file; }

private:
    QString file;
};
