#pragma once

#include <QObject>
#include <QString>

#include <vector>

class TimerNotifier;

// The key countdowns of a mouse: one TimerNotifier per key, started by a press of the key.
class KeyTimers : public QObject
{
    Q_OBJECT
public:
    KeyTimers(int keys, QObject *parent);
    ~KeyTimers() override;

    // Starts the key's countdown from its timer file in the key's mode, its earlier notice
    // removed first; true when it runs.
    bool start(int key, const QString &timerFile, int mode);
    // A quick second press: stops a running countdown of mode 1 or 2; false otherwise.
    bool stopRepeating(int key);
    bool isRunning(int key) const;
    void stopAll();

private:
    std::vector<TimerNotifier *> timers;
};
