#pragma once

#include <QObject>
#include <QPoint>

#include <atomic>
#include <memory>

class DesktopInput;
class QThread;

// Watches every virtual key (keyboard keys and mouse buttons) system-wide and reports each
// change with its time and the cursor position. One per process; the poll loop runs on a thread
// of its own until the object is destroyed.
class KeyStateNotifier : public QObject
{
    Q_OBJECT
public:
    // The process-wide poller, created without parent on first call. Its owner deletes it; a
    // later call creates a new one.
    static KeyStateNotifier *instance();
    ~KeyStateNotifier() override;

    // Starts polling unless it runs already. Reads the desktop input layer installed now.
    void start();
    bool isPolling() const;

signals:
    // Emitted on the poll thread: time in milliseconds since the epoch, cursor in screen
    // coordinates, both taken when the change was seen.
    void keyStateChanged(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);

private:
    KeyStateNotifier();
    void pollLoop(DesktopInput *input);

    std::atomic<bool> running{false};
    DesktopInput *pollInput = nullptr;
    std::unique_ptr<QThread> pollThread;
};
