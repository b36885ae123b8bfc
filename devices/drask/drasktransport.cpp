#include "devices/drask/drasktransport.h"

#include "framework/devicewindow/devicepagewindow.h"

#include "platform/hid/hidbus.h"
#include "platform/hid/hideventreader.h"
#include "platform/hid/hidpacing.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDraskTransport, "kelm.drask.transport")

using namespace DraskCommands;

DraskTransport::Paths DraskTransport::find(quint16 productId)
{
    Paths paths;
    for (const HidDeviceInfo &info : HidBus::instance()->enumerate(VendorId, productId)) {
        if (info.usage != InterfaceUsage)
            continue;
        if (info.usagePage == CommandUsagePage)
            paths.command = info.path;
        else if (info.usagePage == EventUsagePage)
            paths.event = info.path;
    }
    return paths;
}

std::unique_ptr<HidEventReader> DraskTransport::eventReader(const QString &name, const QString &path,
                                                            std::function<void(uint)> event)
{
    if (path.isEmpty())
        return nullptr;
    // Called on the reader's thread; the device queues what it emits to the GUI thread.
    return std::make_unique<HidEventReader>(name, path, EventReportSize, [event](const QByteArray &report) {
        if (const std::optional<uint> value = eventValue(report))
            event(*value);
    });
}

DraskTransport::DraskTransport(QString path, std::function<void()> lost)
    : commandPath(std::move(path)), onLost(std::move(lost))
{
}

DraskTransport::~DraskTransport()
{
    close();
}

HidHandle *DraskTransport::open()
{
    if (commandPath.isEmpty())
        return nullptr;
    if (!handle) {
        handle = HidBus::instance()->open(commandPath);
        if (!handle) {
            // Only a new device object looks for the mouse again.
            qCWarning(lcDraskTransport) << "cannot open" << commandPath;
            commandPath.clear();
            if (onLost)
                onLost();
        }
    }
    return handle.get();
}

void DraskTransport::close()
{
    // A call made while a change on the mouse waits (the loop runs in its pauses) ends inside
    // that change, whose handle it keeps.
    if (HidWrites::instance()->heldBack(commandPath))
        return;
    if (handle) {
        handle->close();
        handle.reset();
    }
}

bool DraskTransport::counted(bool written)
{
    writeFailures += written ? 0 : 1;
    writesTaken += written ? 1 : 0;
    return written;
}

bool DraskTransport::send(const QByteArray &request)
{
    // Such a call sends nothing and is not counted as the mouse's failure.
    if (HidWrites::instance()->heldBack(commandPath))
        return false;
    return counted(sendRequest(request));
}

bool DraskTransport::sendRequest(const QByteArray &request)
{
    if (HidWrites::instance()->heldBack(commandPath))
        return false;
    HidHandle *h = open();
    if (!h)
        return false;
    if (h->sendFeatureReport(request) != request.size()) {
        qCDebug(lcDraskTransport) << "command" << Qt::hex << quint8(request.at(1)) << "not sent";
        return false;
    }
    return true;
}

std::optional<QByteArray> DraskTransport::exchange(const QByteArray &request)
{
    const HidWrites::Asking asking;
    // A request held back is not the mouse's failure.
    if (HidWrites::instance()->heldBack(commandPath))
        return std::nullopt;
    if (!sendRequest(request)) {
        ++readFailures;
        return std::nullopt;
    }
    QByteArray reply(PacketSize, '\0');
    if (handle->getFeatureReport(reply) < PacketSize || reply.size() < PacketSize) {
        qCDebug(lcDraskTransport) << "no reply to" << Qt::hex << quint8(request.at(1));
        ++readFailures;
        ++readsUnanswered;
        return std::nullopt;
    }
    return reply;
}

void DraskTransport::drainInput(int length)
{
    HidHandle *h = open();
    if (!h)
        return;
    // Blocks of an earlier read that gave up may still come; they must not pass for this
    // read's. A mouse that keeps sending cannot hold the read up for ever.
    constexpr int MostStale = 1024;
    int drained = 0;
    QByteArray stale;
    while (drained < MostStale && h->read(stale, length, 0) > 0)
        ++drained;
    if (drained)
        qCDebug(lcDraskTransport) << "dropped" << drained << "late blocks before a read";
}

DraskTransport::PartialRead DraskTransport::readSome(const QByteArray &request, const BlockRead &layout,
                                                     QByteArray *reply)
{
    PartialRead result;
    drainInput(layout.bufferLength);
    const std::optional<QByteArray> answer = exchange(request);
    if (!answer)
        return result;
    if (reply)
        *reply = *answer;
    for (int i = 0; i < layout.reads; ++i) {
        // A fresh buffer per read: a short read never leaves an earlier block's bytes behind.
        QByteArray buffer;
        const int taken = layout.takenPerRead.at(i);
        const int n = handle ? handle->read(buffer, layout.bufferLength, ReadTimeoutMs) : -1;
        if (n < taken || buffer.size() < taken) {
            qCDebug(lcDraskTransport) << "block" << i << "of" << Qt::hex << quint8(request.at(1)) << "came short:" << n;
            ++readFailures;
            ++readsUnanswered;
            return result;
        }
        result.data += buffer.left(taken);
    }
    result.complete = true;
    return result;
}

std::optional<QByteArray> DraskTransport::readBlocks(const QByteArray &request, const BlockRead &layout,
                                                     QByteArray *reply)
{
    PartialRead read = readSome(request, layout, reply);
    if (!read.complete)
        return std::nullopt;
    return read.data;
}

bool DraskTransport::writeBlocks(const QByteArray &request, const QByteArray &data, int bytes)
{
    if (!send(request))
        return false;
    HidPacing::pause(BlockPauseMs);
    const QByteArray payload = data.left(bytes).leftJustified(bytes, '\0');
    for (const QByteArray &block : outputBlocks(payload)) {
        if (!handle || handle->write(block) != block.size()) {
            qCDebug(lcDraskTransport) << "block write of" << Qt::hex << quint8(request.at(1)) << "broke off";
            return counted(false);
        }
        HidPacing::pause(BlockPauseMs);
    }
    return true;
}

bool DraskTransport::writeReport(const QByteArray &request, const QByteArray &report)
{
    return send(request) && counted(handle && handle->write(report) == report.size());
}

DraskTransport::ProfileSwitch DraskTransport::switchProfile(quint8 profile)
{
    ProfileSwitch result;
    result.sent = send(writeActiveProfileRequest(profile));
    if (const std::optional<QByteArray> reply = exchange(readActiveProfileRequest()))
        result.reported = byteAt(*reply, ReplyOffsets::Profile);
    return result;
}

bool DraskTransport::switchProfileTold(quint8 index, int count, quint8 &current, QObject *window,
                                       const std::function<void()> &activate)
{
    const ProfileSwitch asked = switchProfile(index);
    std::optional<int> reported;
    if (asked.reported && *asked.reported < count)
        reported = *asked.reported;
    else if (asked.reported)
        qCWarning(lcDraskTransport) << "mouse reports profile" << *asked.reported << "of" << count << "- ignored";
    if (reported)
        current = quint8(*reported);
    const DevicePageWindow::SwitchEnd end = DevicePageWindow::switchEnd(asked.sent, reported, index);
    activate();
    DevicePageWindow::tellSwitch(window, end, index, true);
    return end == DevicePageWindow::SwitchEnd::Taken;
}
