#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QTimer;
class AudioPlayer;

// Runs one key timer from its timer file: a countdown, a notice for its last part, a sound at
// its end. Every step reads the file again, so edits take effect at the next notice or alarm.
class TimerNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TimerNotifier(QObject *parent = nullptr);
    ~TimerNotifier() override;

    // The 12 timer values of a file (TimerFile::read).
    static QVariantList parseTimerFile(QString fileName);

    void start();
    // Stops the countdown and its notice lead, removes the notice and makes the timer inactive
    // (mode -1, no file).
    void stop();
    // True while the countdown or the notice lead runs.
    bool isActive() const;

    int osdId() const { return noticeId; }
    // 2 starts the countdown again after every alarm.
    int mode() const { return timerMode; }
    void setMode(int mode) { timerMode = mode; }
    QString fileName() const { return timerFileName; }
    void setFileName(const QString &fileName) { timerFileName = fileName; }

private slots:
    void slotAlarm();
    void slotOsd();
    void slotSoundFinished();

private:
    void showNotice(const QVariantList &values, qint64 duration);

    int noticeId = 0;
    int timerMode = -1;
    QString timerFileName;
    QTimer *alarmTimer;
    QTimer *osdTimer;
    // A QTimer counts at most INT_MAX ms; longer waits run as several legs.
    qint64 alarmLeft = 0;
    qint64 osdLeft = 0;
    std::unique_ptr<AudioPlayer> player;
};
