#include "devices/quarillite/quarillitelink.h"

#include "devices/quarillite/quarillitecommands.h"

QuarilLiteLink::QuarilLiteLink(const QString &commandPath)
    : channel(std::make_unique<Keyboard::Transport>(commandPath, &QuarilLiteCommands::checkByte,
                                                    QuarilLiteCommands::timing()))
{
}

QuarilLiteLink::~QuarilLiteLink() = default;

bool QuarilLiteLink::isAvailable() const
{
    return channel->isAvailable();
}

void QuarilLiteLink::setOpenFailedHandler(std::function<void()> handler)
{
    channel->setOpenFailedHandler(std::move(handler));
}

bool QuarilLiteLink::send(const QByteArray &packet)
{
    if (changing)
        changing();
    return channel->send(packet);
}

std::optional<QByteArray> QuarilLiteLink::query(const QByteArray &packet)
{
    // The reply starts as a copy of the command: bytes the keyboard leaves out keep it.
    QByteArray reply = packet;
    if (!channel->transaction(packet, &reply))
        return std::nullopt;
    return reply;
}

std::optional<QByteArray> QuarilLiteLink::read(const QByteArray &packet, int length)
{
    QByteArray reply = packet;
    QByteArray data;
    if (!channel->transaction(packet, &reply, &data, length) || data.size() != length)
        return std::nullopt;
    return data;
}

bool QuarilLiteLink::write(const QByteArray &packet, const QByteArray &data)
{
    if (changing)
        changing();
    return channel->writeBlock(packet, data);
}

void QuarilLiteLink::close()
{
    channel->close();
}

int QuarilLiteLink::openCount() const
{
    return channel->openCount();
}
