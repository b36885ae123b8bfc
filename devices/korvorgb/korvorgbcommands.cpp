#include "devices/korvorgb/korvorgbcommands.h"

namespace KorvoRGBCommands {

namespace {

constexpr quint8 RainbowPalette[ColoursSize] = {
    0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
    0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00,
    0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00,
};
constexpr quint8 RedPalette[ColoursSize] = {
    0x66, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xB2, 0x00, 0x00, 0xE4, 0x00, 0x00, 0xFF, 0x33, 0x33,
    0xFE, 0x7E, 0x00, 0xFF, 0x00, 0xFF, 0xFE, 0x7E, 0x00, 0x00, 0xFF, 0xFF, 0xE4, 0x00, 0x00,
    0xB2, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x66, 0x00, 0x00,
};
constexpr quint8 AuroraPalette[ColoursSize] = {
    0x22, 0xEA, 0xEF, 0xDB, 0x70, 0x93, 0xD9, 0xD9, 0x19, 0x9F, 0x5F, 0x9F, 0x87, 0x1F, 0x78,
    0xFF, 0x6E, 0xC7, 0x22, 0xEA, 0xEF, 0xDB, 0x70, 0x93, 0xD9, 0xD9, 0x19, 0x9F, 0x5F, 0x9F,
    0x87, 0x1F, 0x78, 0xFF, 0x6E, 0xC7, 0x22, 0xEA, 0xEF,
};

constexpr std::array<quint8, 4> FactoryKeys[KeyCount] = {
    {0x01, 0x00, 0xF0, 0x00}, {0x01, 0x00, 0xF1, 0x00}, {0x01, 0x00, 0xF2, 0x00}, {0x01, 0x00, 0xF4, 0x00},
    {0x01, 0x00, 0xF3, 0x00}, {0x07, 0x00, 0x02, 0x00}, {0x07, 0x00, 0x03, 0x00}, {0x07, 0x00, 0x01, 0x00},
};

// Key block entries the mouse needs as they are, and where the zeroed tail starts.
constexpr int FixedEntry14 = 14 * KeyEntrySize;
constexpr int FixedEntry15 = 15 * KeyEntrySize;
constexpr int ZeroedFrom = 16 * KeyEntrySize;
constexpr std::array<quint8, 4> Entry14{0x04, 0x00, 0x01, 0x00};
constexpr std::array<quint8, 4> Entry15{0x04, 0x00, 0x02, 0x00};

constexpr int PollingRateValues[] = {8, 4, 2, 1};

quint8 wireProfile(quint8 profile)
{
    return quint8(profile + 1);
}

} // namespace

quint8 checkByte(const QByteArray &packet)
{
    uint sum = 0;
    for (int i = 1; i <= 7 && i < packet.size(); ++i)
        sum += quint8(packet.at(i));
    return quint8(0xFF - (sum & 0xFF));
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

QByteArray readFirmwareVersion() { return packet(ReadFirmware); }
QByteArray readFlags(quint8 flags) { return packet(ReadFlags, flags); }
QByteArray writeFlags(quint8 flags) { return packet(WriteFlags, flags); }
QByteArray readProfile() { return packet(ReadProfile); }
QByteArray selectProfile(quint8 profile) { return packet(SelectProfile, wireProfile(profile)); }
QByteArray pollingRate(quint8 profile, quint8 value) { return packet(PollingRate, wireProfile(profile), value); }
QByteArray readDpiStage(quint8 profile) { return packet(ReadDpiStage, wireProfile(profile)); }
QByteArray selectDpiStage(quint8 profile, quint8 stage)
{
    return packet(SelectDpiStage, wireProfile(profile), quint8(stage + 1));
}
QByteArray ledNotice(quint8 a, quint8 b, quint8 c, quint8 d, quint8 e) { return packet(LedNotice, a, b, c, d, e); }
QByteArray ledNotice(const Notice &n) { return ledNotice(n[0], n[1], n[2], n[3], n[4]); }
QByteArray writeLighting(quint8 profile) { return packet(WriteLighting, wireProfile(profile), BlockLengthFlag); }
QByteArray readLighting(quint8 profile) { return packet(ReadLighting, wireProfile(profile)); }
QByteArray writeKeys(quint8 profile) { return packet(WriteKeys, wireProfile(profile), BlockLengthFlag); }
QByteArray readKeys(quint8 profile) { return packet(ReadKeys, wireProfile(profile)); }
QByteArray writeMacro(quint8 block) { return packet(WriteMacro, block, BlockLengthFlag); }
QByteArray readMacro(quint8 block) { return packet(ReadMacro, block, BlockLengthFlag); }

quint8 replyByte(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? quint8(reply.at(offset)) : 0;
}

QString firmwareText(quint8 major, quint8 minor)
{
    return QString::number(major, 16) + QLatin1Char('.')
        + QStringLiteral("%1").arg(minor, 2, 16, QLatin1Char('0')).toUpper();
}

QString firmwareText(const QByteArray &reply)
{
    return firmwareText(replyByte(reply, 2), replyByte(reply, 3));
}

std::optional<quint32> eventValue(const QByteArray &report)
{
    if (report.size() != EventReportSize || quint8(report.at(0)) != EventReportId)
        return std::nullopt;
    return quint32(quint8(report.at(0))) << 24 | quint32(quint8(report.at(1))) << 16
        | quint32(quint8(report.at(2))) << 8 | quint32(quint8(report.at(3)));
}

DpiCode dpiCode(int dpi)
{
    dpi = qMax(LowestDpi, dpi);
    if (dpi <= 7200)
        return {quint8(dpi / 50 - 1), 0};
    return {quint8(qMin(dpi / 100 - 1, 143)), 1};
}

int dpiValue(quint8 code, quint8 flag)
{
    return (int(code) + 1) * (int(flag) + 1) * 50;
}

LogoMode logoMode(quint8 mode)
{
    switch (mode) {
    case 0: return {{0x00, 0x00, 0x00}, 1};
    case 1: return {{0x01, 0x05, 0x03}, 1};
    case 2:
    case 4: return {{0x01, 0x0A, 0x03}, 5};
    case 3: return {{0x02, 0x03, 0x03}, 1};
    default: return {{mode, 0x00, 0x00}, 1};
    }
}

QByteArray palette(Palette which)
{
    const quint8 *bytes = which == Palette::Rainbow ? RainbowPalette : which == Palette::Red ? RedPalette : AuroraPalette;
    return QByteArray(reinterpret_cast<const char *>(bytes), ColoursSize);
}

QByteArray fixedKeyBlock(const QByteArray &keys)
{
    QByteArray block = keys.left(BlockSize).leftJustified(BlockSize, '\0');
    for (int i = 0; i < KeyEntrySize; ++i) {
        block[FixedEntry14 + i] = char(Entry14[size_t(i)]);
        block[FixedEntry15 + i] = char(Entry15[size_t(i)]);
    }
    block.replace(ZeroedFrom, BlockSize - ZeroedFrom, QByteArray(BlockSize - ZeroedFrom, '\0'));
    return block;
}

std::optional<std::array<quint8, 4>> factoryKey(int k)
{
    if (k < 0 || k >= KeyCount)
        return std::nullopt;
    return FactoryKeys[k];
}

quint32 definitionValue(const quint8 *e)
{
    return quint32(e[0]) << 24 | quint32(e[1]) << 16 | quint32(e[2]) << 8 | quint32(e[3]);
}

int pollingRateValue(int index)
{
    return index >= 0 && index < int(std::size(PollingRateValues)) ? PollingRateValues[index] : -1;
}

} // namespace KorvoRGBCommands
