#include "devices/keyboard/keyboardtransport.h"

#include "platform/hid/hidbus.h"
#include "platform/hid/hideventreader.h"
#include "platform/hid/hidpacing.h"

#include <cstring>

Q_LOGGING_CATEGORY(lcKeyboard, "kelm.keyboard")

namespace Keyboard {

namespace {

quint8 commandOf(const QByteArray &packet)
{
    return packet.size() > 1 ? quint8(packet.at(1)) : 0;
}

} // namespace

Interfaces findInterfaces(quint16 vendorId, quint16 productId, quint16 commandUsagePage, quint16 eventUsagePage,
                          quint16 usage)
{
    Interfaces found;
    for (const HidDeviceInfo &info : HidBus::instance()->enumerate(vendorId, productId)) {
        if (info.usage != usage)
            continue;
        if (info.usagePage == commandUsagePage)
            found.commandPath = info.path;
        else if (info.usagePage == eventUsagePage)
            found.eventPath = info.path;
    }
    return found;
}

QList<QByteArray> outputReports(const QByteArray &block)
{
    QList<QByteArray> reports;
    reports.reserve((block.size() + ChunkSize - 1) / ChunkSize);
    for (qsizetype offset = 0; offset < block.size(); offset += ChunkSize) {
        QByteArray report(OutputReportSize, '\0');
        std::memcpy(report.data() + 1, block.constData() + offset, size_t(qMin<qsizetype>(ChunkSize, block.size() - offset)));
        reports.append(std::move(report));
    }
    return reports;
}

Transport::Transport(const QString &commandPath, CheckByteRule rule, Timing timing)
    : path(commandPath), checkByte(rule), timing(timing)
{
}

Transport::~Transport()
{
    close();
}

bool Transport::open()
{
    if (handle)
        return true;
    if (path.isEmpty())
        return false;
    handle = HidBus::instance()->open(path);
    ++opens;
    if (!handle) {
        // Only a new device object looks for the keyboard again.
        qCWarning(lcKeyboard) << "cannot open" << path;
        path.clear();
        if (openFailed)
            openFailed();
        return false;
    }
    return true;
}

void Transport::close()
{
    // A call made while a change on the keyboard waits (the loop runs in its pauses) ends its
    // session inside that change, whose handle it keeps.
    if (HidWrites::instance()->heldBack(path))
        return;
    if (handle) {
        handle->close();
        handle.reset();
    }
}

bool Transport::sendPacket(QByteArray packet, int pauseMs)
{
    // Such a call sends nothing and is not counted as the keyboard's failure.
    if (HidWrites::instance()->heldBack(path))
        return false;
    if (!open()) {
        ++writeFailures;
        return false;
    }
    // Written only where it differs: the packet is mostly shared with the caller's copy, and a
    // write would copy it.
    if (packet.size() != PacketSize)
        packet = packet.leftJustified(PacketSize, '\0', true);
    if (packet.at(0) != '\0')
        packet[0] = '\0';
    const char check = char(checkByte(packet));
    if (packet.at(CheckByteOffset) != check)
        packet[CheckByteOffset] = check;
    const int n = handle->sendFeatureReport(packet);
    HidPacing::pause(pauseMs);
    if (n < 0) {
        qCDebug(lcKeyboard) << "command" << Qt::hex << commandOf(packet) << "not sent";
        ++writeFailures;
        return false;
    }
    return true;
}

bool Transport::send(QByteArray packet)
{
    return sendPacket(std::move(packet), commandPause(timing.writePauseMs));
}

bool Transport::writeBlock(QByteArray packet, const QByteArray &data)
{
    const quint8 command = commandOf(packet);
    if (!sendPacket(std::move(packet), commandPause(timing.writePauseMs)))
        return false;
    for (const QByteArray &report : outputReports(data)) {
        const int n = handle->write(report);
        HidPacing::pause(chunkPause(timing.writePauseMs));
        if (n < 0) {
            qCDebug(lcKeyboard) << "block of" << Qt::hex << command << "broke off";
            ++writeFailures;
            return false;
        }
    }
    if (!data.isEmpty())
        HidPacing::pause(timing.dataEndPauseMs);
    return true;
}

bool Transport::transaction(QByteArray packet, QByteArray *reply, QByteArray *data, int length)
{
    const HidWrites::Asking asking;
    const quint8 command = commandOf(packet);
    if (!sendPacket(std::move(packet), commandPause(timing.readPauseMs)))
        return false;
    QByteArray prefill = reply && reply->size() == PacketSize ? *reply : QByteArray(PacketSize, '\0');
    if (prefill.at(0) != '\0')
        prefill[0] = '\0';
    if (quint8(prefill.at(1)) != command)
        prefill[1] = char(command);
    QByteArray answer = prefill;
    const int got = handle->getFeatureReport(answer);
    HidPacing::pause(timing.replyPauseMs);
    if (got < 0) {
        qCDebug(lcKeyboard) << "no reply to" << Qt::hex << command;
        return false;
    }
    // Bytes the keyboard did not return keep their expected values.
    if (answer.size() < PacketSize)
        answer.append(prefill.constData() + answer.size(), PacketSize - answer.size());
    answer.truncate(PacketSize);
    if (reply)
        *reply = std::move(answer);
    if (!data || length <= 0)
        return true;

    QByteArray block;
    block.reserve(length);
    QByteArray chunk;
    while (block.size() < length) {
        const int n = handle->read(chunk, ChunkSize, timing.chunkTimeoutMs);
        HidPacing::pause(chunkPause(timing.readPauseMs));
        // A chunk that did not come whole would shift or zero the rest of the block.
        if (n != ChunkSize || chunk.size() < ChunkSize) {
            qCDebug(lcKeyboard) << "chunk" << block.size() / ChunkSize << "of" << Qt::hex << command
                                << "missing or short:" << Qt::dec << n;
            // What is left of the broken block must not pass for the next reply. A keyboard
            // that keeps sending cannot hold the read up for ever.
            constexpr int MostStale = 1024;
            QByteArray rest;
            for (int drained = 0; drained < MostStale && handle->read(rest, ChunkSize, 0) > 0; ++drained) {
            }
            return false;
        }
        block.append(chunk.constData(), qMin<qsizetype>(ChunkSize, length - block.size()));
    }
    HidPacing::pause(timing.dataEndPauseMs);
    *data = std::move(block);
    return true;
}

EventReader::EventReader(const QString &eventPath, int reportSize, quint8 reportId, Handler handler)
    : reader(std::make_unique<HidEventReader>(
          QStringLiteral("keyboard events"), eventPath, reportSize,
          [reportSize, reportId, handler = std::move(handler)](const QByteArray &report) {
              if (report.size() >= reportSize && quint8(report.at(0)) == reportId)
                  handler(report.left(reportSize));
          }))
{
}

EventReader::~EventReader() = default;

void EventReader::stop()
{
    reader->stop();
}

bool EventReader::isRunning() const
{
    return reader->isRunning();
}

} // namespace Keyboard
