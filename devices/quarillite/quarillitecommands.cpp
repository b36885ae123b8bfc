#include "devices/quarillite/quarillitecommands.h"

namespace QuarilLiteCommands {

namespace {

constexpr quint8 RecordingBlinkFast = 0xFA;
constexpr quint8 RecordingBlinkSlow = 0x7D;

} // namespace

Keyboard::Timing timing()
{
    Keyboard::Timing t;
    t.writePauseMs = 1;
    t.readPauseMs = 2;
    return t;
}

QByteArray writeOptions(quint8 first, quint8 second, quint8 lightFeedback)
{
    return packet(Options, first, second, lightFeedback);
}
QByteArray writeLedMode(quint8 profile, quint8 mode, quint8 option, quint8 option2)
{
    return packet(LedMode, profile, 0, mode, option, option2);
}
QByteArray writeLedEffect(quint8 a1, quint8 a2, quint8 a3, quint8 a4, quint8 a5, quint8 a6)
{
    return packet(LedEffect, a1, a2, a3, a4, a5, a6);
}

QByteArray startOptions(quint8 replyFirstOption, bool lightFeedbackOn)
{
    return writeOptions(quint8(replyFirstOption | StartOptionBits), StartSecondOption,
                        lightFeedbackOn ? LightFeedbackOn : LightFeedbackOff);
}

// The recording's light effects are sent at every recording step and every end of one: made
// once for the process.
QByteArray recordingStarts()
{
    static const QByteArray p = writeLedEffect(0x02, RecordingBlinkFast, 0xFF, 0, 0, 0);
    return p;
}
QByteArray recordingAwaitsKey()
{
    static const QByteArray p = writeLedEffect(0x02, RecordingBlinkSlow, 0xFF, 0, 0, 0);
    return p;
}
QByteArray recordingTick(bool awaitingKey)
{
    static const QByteArray slow = writeLedEffect(0x01, RecordingBlinkSlow, 0xFF, 0, 0, 0);
    static const QByteArray fast = writeLedEffect(0x01, RecordingBlinkFast, 0xFF, 0, 0, 0);
    return awaitingKey ? slow : fast;
}
QByteArray recordingEnds()
{
    static const QByteArray p = writeLedEffect(0x01, 0x01, 0x01, 0, 0, 0);
    return p;
}

namespace {

std::array<quint8, 3> threeBytes(const QByteArray &reply, int offset)
{
    return {replyByte(reply, offset), replyByte(reply, offset + 1), replyByte(reply, offset + 2)};
}

} // namespace

std::array<quint8, 3> options(const QByteArray &reply) { return threeBytes(reply, Reply::Options); }
std::array<quint8, 3> ledMode(const QByteArray &reply) { return threeBytes(reply, Reply::LedMode); }

} // namespace QuarilLiteCommands
