#include "devices/tolm/tolmcommands.h"

namespace TolmCommands {

namespace {

// Data byte 4 of the block commands: the block length in 64-byte reports, except the colour
// and statistics blocks, which give it in bytes.
constexpr quint8 ColourLength = 30;
constexpr quint8 KeyTableReports = 10;
constexpr quint8 TwoReports = 2;
constexpr quint8 FourReports = 4;
constexpr quint8 StatisticsLength = 0x40;

constexpr quint8 OptionBitsAtStart = 0x6A;
constexpr quint8 OptionByte3Small = 0x90; // firmware with the smaller macro memory
constexpr quint8 OptionByte3 = 0x92;
constexpr quint8 OptionByte4 = 0x49;
const char SmallMemoryFirmware[] = "1.20";

} // namespace

quint8 checkByte(const QByteArray &packet)
{
    uint sum = 0;
    for (int i = 1; i <= 7 && i < packet.size(); ++i)
        sum += quint8(packet.at(i));
    return quint8((sum & 0xFF) ^ 0xAA);
}

QByteArray packet(quint8 command, quint8 b2, quint8 b3, quint8 b4, quint8 b5, quint8 b6, quint8 b7)
{
    QByteArray p(9, '\0');
    p[1] = char(command);
    p[2] = char(b2);
    p[3] = char(b3);
    p[4] = char(b4);
    p[5] = char(b5);
    p[6] = char(b6);
    p[7] = char(b7);
    p[8] = char(checkByte(p));
    return p;
}

QByteArray setActiveProfile(quint8 profile) { return packet(ActiveProfile, profile); }
QByteArray readActiveProfile() { return packet(readOf(ActiveProfile)); }
QByteArray setOptions(quint8 bits, quint8 b3, quint8 b4) { return packet(Options, bits, b3, b4); }
QByteArray readOptions() { return packet(readOf(Options)); }

QByteArray startOptions(quint8 replyBits, const QString &firmware)
{
    const bool small = firmware == QLatin1String(SmallMemoryFirmware);
    return setOptions(quint8(replyBits | OptionBitsAtStart), small ? OptionByte3Small : OptionByte3, OptionByte4);
}

int macroBlockCount(const QString &firmware)
{
    return firmware == QLatin1String(SmallMemoryFirmware) ? 100 : 145;
}

QByteArray setValue05(quint8 profile, quint8 value) { return packet(ProfileValue05, profile, value); }
QByteArray readValue05(quint8 profile) { return packet(readOf(ProfileValue05), profile); }
QByteArray setValue06(quint8 profile, quint8 value) { return packet(ProfileValue06, profile, 0, value); }
QByteArray readValue06(quint8 profile) { return packet(readOf(ProfileValue06), profile); }
QByteArray setLedMode(quint8 profile, quint8 mode, quint8 option) { return packet(LedMode, profile, 0, mode, option); }
QByteArray readLedMode(quint8 profile) { return packet(readOf(LedMode), profile); }
QByteArray setKeyboardMode(quint8 mode) { return packet(KeyboardMode, mode); }
QByteArray readKeyboardMode() { return packet(readOf(KeyboardMode)); }

QByteArray showColour(quint8 red, quint8 green, quint8 blue)
{
    return packet(LedControl, 0x00, 0x08, 0x01, red, green, blue);
}

QByteArray recordingBlink(bool firstState)
{
    return packet(LedControl, 0x01, firstState ? 0xFA : 0x7D, 0xFF, 0xFF, 0xD8, 0x00);
}

QByteArray recordingBlinkEnd() { return packet(LedControl, 0x01, 0x01, 0x01); }

QByteArray writeColours() { return packet(ProfileColours, 0, 0, ColourLength); }
QByteArray readColours() { return packet(readOf(ProfileColours)); }
QByteArray writeKeyTable() { return packet(KeyTable, 0, 0, KeyTableReports); }
QByteArray readKeyTable() { return packet(readOf(KeyTable)); }
QByteArray writeDefineKeys(quint8 profile) { return packet(DefineKeys, profile, 0, TwoReports); }
QByteArray readDefineKeys(quint8 profile) { return packet(readOf(DefineKeys), profile); }
QByteArray writeProfileKeyTable(quint8 profile) { return packet(ProfileKeyTable, profile, 0, FourReports); }
QByteArray readProfileKeyTable(quint8 profile) { return packet(readOf(ProfileKeyTable), profile); }
QByteArray writeMacroBlock(quint8 block) { return packet(MacroBlock, 0, block, TwoReports); }
QByteArray readMacroBlock(quint8 block) { return packet(readOf(MacroBlock), 0, block); }
QByteArray resetTravel() { return packet(Travel); }
QByteArray readTravel() { return packet(readOf(Travel)); }
QByteArray writeStatistics() { return packet(Statistics, 0, 0, StatisticsLength); }
QByteArray readStatistics() { return packet(readOf(Statistics)); }
QByteArray readPressCount(quint8 usage) { return packet(readOf(PressCount), 0, usage); }
QByteArray readCounters() { return packet(readOf(Counters)); }
QByteArray readFirmwareVersion() { return packet(readOf(FirmwareVersion)); }

quint8 replyByte(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? quint8(reply.at(offset)) : 0;
}

QString firmwareText(const QByteArray &reply)
{
    return QString::number(replyByte(reply, Reply::VersionMajor), 16) + QLatin1Char('.')
        + QStringLiteral("%1").arg(replyByte(reply, Reply::VersionMinor), 2, 16, QLatin1Char('0')).toUpper();
}

int pressCount(const QByteArray &reply)
{
    return int(replyByte(reply, Reply::PressCount)) | int(replyByte(reply, Reply::PressCount + 1)) << 8
        | int(replyByte(reply, Reply::PressCount + 2)) << 16;
}

QByteArray counters(const QByteArray &reply)
{
    return reply.mid(Reply::Counters, CountersSize).leftJustified(CountersSize, '\0', true);
}

std::optional<quint32> eventCode(const QByteArray &report)
{
    if (report.size() != EventReportSize || quint8(report.at(0)) != EventReportId)
        return std::nullopt;
    return quint32(EventReportId) << 24 | quint32(quint8(report.at(1))) << 16 | quint32(quint8(report.at(2))) << 8
        | quint32(quint8(report.at(3)));
}

} // namespace TolmCommands
