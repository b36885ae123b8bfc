#include "devices/vellinlite/vellinlitetransport.h"

#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVellinLite)

using namespace VellinLiteCommands;

VellinLiteTransport::VellinLiteTransport(QString path, std::function<void()> lost)
    : commandPath(std::move(path)), onLost(std::move(lost))
{
}

VellinLiteTransport::~VellinLiteTransport()
{
    close();
}

HidHandle *VellinLiteTransport::open()
{
    if (commandPath.isEmpty())
        return nullptr;
    if (!handle) {
        handle = HidBus::instance()->open(commandPath);
        if (!handle) {
            // Only a new device object looks for the mouse again.
            qCWarning(lcVellinLite) << "cannot open" << commandPath;
            commandPath.clear();
            if (onLost)
                onLost();
        }
    }
    return handle.get();
}

void VellinLiteTransport::close()
{
    if (handle) {
        handle->close();
        handle.reset();
    }
}

bool VellinLiteTransport::send(const QByteArray &request)
{
    HidHandle *h = open();
    if (!h)
        return false;
    if (h->sendFeatureReport(request) != request.size()) {
        qCDebug(lcVellinLite) << "command" << Qt::hex << quint8(request.at(1)) << "not sent";
        return false;
    }
    return true;
}

std::optional<QByteArray> VellinLiteTransport::exchange(const QByteArray &request)
{
    if (!send(request))
        return std::nullopt;
    QByteArray reply(PacketSize, '\0');
    if (handle->getFeatureReport(reply) < PacketSize || reply.size() < PacketSize) {
        qCDebug(lcVellinLite) << "no reply to" << Qt::hex << quint8(request.at(1));
        return std::nullopt;
    }
    return reply;
}

std::optional<QByteArray> VellinLiteTransport::readBlocks(const QByteArray &request, const BlockRead &layout,
                                                          QByteArray *reply)
{
    const std::optional<QByteArray> answer = exchange(request);
    if (!answer)
        return std::nullopt;
    if (reply)
        *reply = *answer;
    QByteArray data;
    for (int i = 0; i < layout.reads; ++i) {
        QByteArray buffer;
        const int taken = layout.takenPerRead.at(i);
        const int n = handle ? handle->read(buffer, layout.bufferLength, ReadTimeoutMs) : -1;
        if (n < taken || buffer.size() < taken) {
            qCDebug(lcVellinLite) << "block" << i << "of" << Qt::hex << quint8(request.at(1)) << "came short:" << n;
            return std::nullopt;
        }
        data += buffer.left(taken);
    }
    return data;
}

bool VellinLiteTransport::writeBlocks(const QByteArray &request, const QByteArray &data, int bytes)
{
    if (!send(request))
        return false;
    HidPacing::pause(BlockPauseMs);
    const QByteArray payload = data.left(bytes).leftJustified(bytes, '\0');
    for (const QByteArray &block : outputBlocks(payload)) {
        if (!handle || handle->write(block) != block.size()) {
            qCDebug(lcVellinLite) << "block write of" << Qt::hex << quint8(request.at(1)) << "broke off";
            return false;
        }
        HidPacing::pause(BlockPauseMs);
    }
    return true;
}

bool VellinLiteTransport::writeReport(const QByteArray &request, const QByteArray &report)
{
    return send(request) && handle && handle->write(report) == report.size();
}
