#include "devices/quarillite/quarillitecommands.h"

namespace QuarilLiteCommands {

namespace {

constexpr quint8 ColourTableLength = 30;
constexpr quint8 KeyTableReports = 10;
constexpr quint8 TwoReports = 2;
constexpr quint8 FourReports = 4;
constexpr quint8 StatisticsLength = 0x40;

// The six bytes of the LED effects.
constexpr quint8 ColourEffect[] = {0x00, 0x08, 0x01};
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

QByteArray selectProfile(quint8 profile) { return packet(ActiveProfile, profile); }
QByteArray writeOptions(quint8 first, quint8 second, quint8 lightFeedback)
{
    return packet(Options, first, second, lightFeedback);
}
QByteArray writeProfileOptionA(quint8 profile, quint8 value) { return packet(ProfileOptionA, profile, value); }
QByteArray writeProfileOptionB(quint8 profile, quint8 value) { return packet(ProfileOptionB, profile, 0, value); }
QByteArray writeLedMode(quint8 profile, quint8 mode, quint8 option, quint8 option2)
{
    return packet(LedMode, profile, 0, mode, option, option2);
}
QByteArray writeKeyboardMode(quint8 mode) { return packet(KeyboardMode, mode); }
QByteArray writeLedEffect(quint8 a1, quint8 a2, quint8 a3, quint8 a4, quint8 a5, quint8 a6)
{
    return packet(LedEffect, a1, a2, a3, a4, a5, a6);
}

QByteArray startOptions(quint8 replyFirstOption, bool lightFeedbackOn)
{
    return writeOptions(quint8(replyFirstOption | StartOptionBits), StartSecondOption,
                        lightFeedbackOn ? LightFeedbackOn : LightFeedbackOff);
}

QByteArray showColour(quint8 red, quint8 green, quint8 blue)
{
    return writeLedEffect(ColourEffect[0], ColourEffect[1], ColourEffect[2], red, green, blue);
}
QByteArray recordingStarts() { return writeLedEffect(0x02, RecordingBlinkFast, 0xFF, 0, 0, 0); }
QByteArray recordingAwaitsKey() { return writeLedEffect(0x02, RecordingBlinkSlow, 0xFF, 0, 0, 0); }
QByteArray recordingTick(bool awaitingKey)
{
    return writeLedEffect(0x01, awaitingKey ? RecordingBlinkSlow : RecordingBlinkFast, 0xFF, 0, 0, 0);
}
QByteArray recordingEnds() { return writeLedEffect(0x01, 0x01, 0x01, 0, 0, 0); }

QByteArray readFirmwareVersion() { return packet(readOf(FirmwareVersion)); }
QByteArray readActiveProfile() { return packet(readOf(ActiveProfile)); }
QByteArray readOptions() { return packet(readOf(Options)); }
QByteArray readProfileOptionA(quint8 profile) { return packet(readOf(ProfileOptionA), profile); }
QByteArray readProfileOptionB(quint8 profile) { return packet(readOf(ProfileOptionB), profile); }
QByteArray readLedMode(quint8 profile) { return packet(readOf(LedMode), profile); }
QByteArray readKeyboardMode() { return packet(readOf(KeyboardMode)); }
QByteArray readKeyPressCount(quint8 key) { return packet(readOf(KeyPressCount), 0, key); }
QByteArray readKeyboardStatistics() { return packet(readOf(KeyboardStatistics)); }

QByteArray writeColourTable() { return packet(ColourTable, 0, 0, ColourTableLength); }
QByteArray writeKeyTable() { return packet(KeyTable, 0, 0, KeyTableReports); }
QByteArray readKeyTable() { return packet(readOf(KeyTable)); }
QByteArray writeDefineKeys(quint8 profile) { return packet(DefineKeys, profile, 0, TwoReports); }
QByteArray readDefineKeys(quint8 profile) { return packet(readOf(DefineKeys), profile); }
QByteArray writeSecondKeys(quint8 profile) { return packet(SecondKeys, profile, 0, FourReports); }
QByteArray readSecondKeys(quint8 profile) { return packet(readOf(SecondKeys), profile); }
QByteArray writeMacroBlock(quint8 block) { return packet(MacroBlock, 0, block, TwoReports); }
QByteArray readMacroBlock(quint8 block) { return packet(readOf(MacroBlock), 0, block); }
QByteArray writeStatisticsBlock() { return packet(StatisticsBlock, 0, 0, StatisticsLength); }
QByteArray readStatisticsBlock() { return packet(readOf(StatisticsBlock)); }

namespace {

std::array<quint8, 3> threeBytes(const QByteArray &reply, int offset)
{
    return {replyByte(reply, offset), replyByte(reply, offset + 1), replyByte(reply, offset + 2)};
}

} // namespace

std::array<quint8, 3> options(const QByteArray &reply) { return threeBytes(reply, Reply::Options); }
std::array<quint8, 3> ledMode(const QByteArray &reply) { return threeBytes(reply, Reply::LedMode); }

QByteArray keyboardStatistics(const QByteArray &reply)
{
    return Keyboard::TolmDesign::replyBytes(reply, Reply::KeyboardStatistics, KeyboardStatisticsSize);
}

} // namespace QuarilLiteCommands
