#include "devices/quarilrgb/quarilrgbcommands.h"

namespace QuarilRGBCommands {

Keyboard::Timing timing()
{
    Keyboard::Timing t;
    t.commandPauseMs = 32;
    t.replyPauseMs = 32;
    t.chunkPauseMs = 2;
    t.dataEndPauseMs = 32;
    t.chunkTimeoutMs = 2000;
    return t;
}

quint8 checkByte(const QByteArray &p)
{
    uint sum = 0;
    for (int i = 1; i <= 7 && i < p.size(); ++i)
        sum += quint8(p.at(i));
    return quint8(0xFF - (sum & 0xFF));
}

QByteArray packet(quint8 command, quint8 b2, quint8 b3, quint8 b4, quint8 b5, quint8 b6, quint8 b7)
{
    // Filled through one pointer, the check byte summed on the way: every command of the
    // start-up reads is built here.
    const quint8 bytes[] = {command, b2, b3, b4, b5, b6, b7};
    QByteArray p(Keyboard::PacketSize, '\0');
    char *d = p.data();
    uint sum = 0;
    for (int i = 0; i < 7; ++i) {
        d[i + 1] = char(bytes[i]);
        sum += bytes[i];
    }
    d[8] = char(0xFF - (sum & 0xFF));
    return p;
}

namespace {
constexpr quint8 Chunks192 = MacroBlockSize / Keyboard::ChunkSize;
constexpr quint8 Chunks512 = KeyTableSize / Keyboard::ChunkSize;
} // namespace

namespace {

// The packets of the start-up reads, made once and shared: a plugged keyboard is asked them all.
using Keyboard::sharedPerByte;

QByteArray readPacket(quint8 command)
{
    return sharedPerByte(command, [](quint8 c) { return packet(c); });
}

} // namespace

QByteArray readFirmwareVersion() { return readPacket(readOf(FirmwareVersion)); }
QByteArray readCurrentProfile() { return readPacket(readOf(CurrentProfile)); }
QByteArray setCurrentProfile(quint8 profile) { return packet(CurrentProfile, profile); }
QByteArray readOptions() { return readPacket(readOf(Options)); }

QByteArray writeOptions(const QByteArray &four)
{
    return packet(Options, replyByte(four, 0), replyByte(four, 1), replyByte(four, 2), replyByte(four, 3));
}

QByteArray readLedModel() { return readPacket(readOf(LedModel)); }

QByteArray writeLedModel(quint8 effect, quint8 speed, quint8 light, quint8 direction)
{
    return packet(LedModel, 0, effect, speed, light, 1, direction);
}

QByteArray readColour() { return readPacket(readOf(Colour)); }
QByteArray writeColour(quint8 red, quint8 green, quint8 blue) { return packet(Colour, 0, 0, red, green, blue); }
QByteArray readKeyTable(quint8 profile)
{
    return sharedPerByte(profile, [](quint8 p) { return packet(readOf(KeyTable), p); });
}
QByteArray writeKeyTable(quint8 profile) { return packet(KeyTable, profile, 0, Chunks512); }
QByteArray readMacroBlock(quint8 block)
{
    return sharedPerByte(block, [](quint8 b) { return packet(readOf(MacroBlock), 0, b); });
}
QByteArray writeMacroBlock(quint8 block) { return packet(MacroBlock, 0, block, Chunks192); }
QByteArray readUserPicture(quint8 picture) { return packet(readOf(UserPicture), 0, picture); }
QByteArray writeUserPicture(quint8 picture) { return packet(UserPicture, 0, picture, Chunks512); }

QByteArray otfIndication(Otf state)
{
    switch (state) {
    case Otf::Recording: return packet(OtfIndication, 2, 2);
    case Otf::Recorded: return packet(OtfIndication, 2, 1);
    case Otf::Off: break;
    }
    return packet(OtfIndication, 0, 0);
}

QByteArray resetKeyboard() { return packet(Reset, 0xFF); }

namespace {

QByteArray makePrefill(quint8 command, quint8 b2, quint8 b3)
{
    QByteArray r(Keyboard::PacketSize, '\0');
    r[1] = char(command);
    switch (command) {
    case readOf(KeyTable):
        r[2] = char(b2);
        r[4] = char(Chunks512);
        break;
    case readOf(MacroBlock):
    case readOf(UserPicture):
        r[3] = char(b3);
        r[4] = char(command == readOf(MacroBlock) ? Chunks192 : Chunks512);
        break;
    default:
        break;
    }
    return r;
}

} // namespace

QByteArray replyPrefill(const QByteArray &request)
{
    const quint8 command = replyByte(request, 1);
    const quint8 b2 = replyByte(request, 2);
    const quint8 b3 = replyByte(request, 3);
    // The prefills of the start-up reads are shared, made once each.
    switch (command) {
    case readOf(KeyTable):
        return sharedPerByte(b2, [](quint8 p) { return makePrefill(readOf(KeyTable), p, 0); });
    case readOf(MacroBlock):
        return sharedPerByte(b3, [](quint8 b) { return makePrefill(readOf(MacroBlock), 0, b); });
    case readOf(UserPicture):
        return makePrefill(command, b2, b3);
    default:
        return sharedPerByte(command, [](quint8 c) { return makePrefill(c, 0, 0); });
    }
}

namespace {

// The prefill of a read whose reply echoes only its command.
QByteArray echoOf(quint8 command)
{
    QByteArray r(Keyboard::PacketSize, '\0');
    r.data()[1] = char(command);
    return r;
}

} // namespace

QByteArray optionsPrefill(const QByteArray &four)
{
    QByteArray r = echoOf(readOf(Options));
    char *d = r.data();
    for (int i = 0; i < 4; ++i)
        d[Reply::Options + i] = char(replyByte(four, i));
    return r;
}

QByteArray ledModelPrefill(const uchar model[4])
{
    QByteArray r = echoOf(readOf(LedModel));
    char *d = r.data();
    d[Reply::Effect] = char(model[0]);
    d[Reply::Speed] = char(model[1]);
    d[Reply::Light] = char(model[2]);
    d[6] = 1;
    d[Reply::Direction] = char(model[3]);
    return r;
}

QByteArray colourPrefill(const uchar colour[3])
{
    QByteArray r = echoOf(readOf(Colour));
    char *d = r.data();
    for (int i = 0; i < 3; ++i)
        d[Reply::Colour + i] = char(colour[i]);
    return r;
}

quint8 replyByte(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? quint8(reply.at(offset)) : 0;
}

QString firmwareText(const QByteArray &reply)
{
    return QString::number(replyByte(reply, Reply::VersionMajor), 16) + QLatin1Char('.')
        + QStringLiteral("%1").arg(replyByte(reply, Reply::VersionMinor), 2, 16, QLatin1Char('0')).toUpper();
}

void ledModelOf(const QByteArray &reply, uchar model[4])
{
    model[0] = replyByte(reply, Reply::Effect);
    model[1] = replyByte(reply, Reply::Speed);
    model[2] = replyByte(reply, Reply::Light);
    model[3] = replyByte(reply, Reply::Direction);
}

void colourOf(const QByteArray &reply, uchar colour[3])
{
    for (int i = 0; i < 3; ++i)
        colour[i] = replyByte(reply, Reply::Colour + i);
}

std::optional<quint32> eventCode(const QByteArray &report)
{
    if (report.size() != EventReportSize || quint8(report.at(0)) != EventReportId)
        return std::nullopt;
    return quint32(quint8(report.at(0))) << 24 | quint32(quint8(report.at(1))) << 16
        | quint32(quint8(report.at(2))) << 8 | quint32(quint8(report.at(3)));
}

} // namespace QuarilRGBCommands
