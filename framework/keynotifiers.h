#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class AudioPlayer;
class TimerNotifier;

// The per-key notices of a mouse: one countdown (TimerNotifier) per key, and the notice sound
// a key plays, through one player per key made on first use.
class KeyNotifiers : public QObject
{
    Q_OBJECT
public:
    KeyNotifiers(int keys, QObject *parent);
    ~KeyNotifiers() override;

    // Starts the key's countdown from its timer file in the key's mode, its earlier notice
    // removed first; true when it runs.
    bool start(int key, const QString &timerFile, int mode);
    // A quick second press: stops a running countdown of mode 1 or 2; false otherwise.
    bool stopRepeating(int key);
    bool isRunning(int key) const;
    void stopAll();
    void playSound(int key, const QString &file);
    void releaseSounds();

private slots:
    void soundFinished();

private:
    std::vector<TimerNotifier *> timers;
    std::map<int, std::unique_ptr<AudioPlayer>> players;
};
