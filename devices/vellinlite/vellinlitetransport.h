#pragma once

#include "devices/vellinlite/vellinlitecommands.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HidHandle;

// The command interface of one Vellin Lite: opened by the first command of an operation,
// closed at its end (Scope). A failed open loses the interface for the object's life. Every
// result is checked: a reply or block that did not arrive gives nothing, never the buffer's own
// bytes.
class VellinLiteTransport
{
public:
    // lost runs once, when an open fails.
    VellinLiteTransport(QString path, std::function<void()> lost);
    ~VellinLiteTransport();
    VellinLiteTransport(const VellinLiteTransport &) = delete;
    VellinLiteTransport &operator=(const VellinLiteTransport &) = delete;

    bool hasInterface() const { return !commandPath.isEmpty(); }
    void close();

    bool send(const QByteArray &request);
    // The 9-byte reply of a read command.
    std::optional<QByteArray> exchange(const QByteArray &request);
    // A read command, its reply and its input reports; reply, when given, receives the reply.
    std::optional<QByteArray> readBlocks(const QByteArray &request, const VellinLiteCommands::BlockRead &layout,
                                         QByteArray *reply = nullptr);
    // A write command, then the data as 33-byte reports, with the mouse's pauses.
    bool writeBlocks(const QByteArray &request, const QByteArray &data, int bytes);
    // A write command followed by one output report (the DPI table).
    bool writeReport(const QByteArray &request, const QByteArray &report);

    // Closes the interface when the operation that opened it ends, on every return path.
    class Scope
    {
    public:
        explicit Scope(VellinLiteTransport &transport) : transport(transport) {}
        ~Scope() { transport.close(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        VellinLiteTransport &transport;
    };

private:
    HidHandle *open();

    QString commandPath;
    std::function<void()> onLost;
    std::unique_ptr<HidHandle> handle;
};
