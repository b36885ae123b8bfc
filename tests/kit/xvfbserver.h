#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;

// An Xvfb server of the test's own, on a display number the server picks free, stopped by its
// process id when the object goes.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // The reason to skip a test when Xvfb is not installed, else empty.
    static QString missingReason();

    // Starts the server and waits until it takes connections; false with *error set otherwise.
    bool start(QString *error = nullptr);
    // Terminates the server (SIGTERM to its pid) and waits for it.
    void stop();

    bool isRunning() const;
    // ":N", empty until started.
    QByteArray displayName() const { return name; }
    qint64 processId() const;

private:
    std::unique_ptr<QProcess> process;
    QByteArray name;
};
