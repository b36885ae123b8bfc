#include "devices/drask/draskcommands.h"

#include "devices/drask/draskmodels.h"

namespace DraskCommands {

Group groupOf(quint16 productId)
{
    return DraskModels::modelOf(productId).group;
}

GroupSizes sizesOf(quint16 productId)
{
    return DraskModels::modelOf(productId).sizes;
}

QByteArray packet(quint8 command, std::initializer_list<quint8> arguments)
{
    QByteArray bytes(PacketSize, '\0');
    bytes[1] = char(command);
    int i = 2;
    for (quint8 a : arguments) {
        if (i >= PacketSize)
            break;
        bytes[i++] = char(a);
    }
    return bytes;
}

namespace {

QByteArray withTriple(quint8 command, quint8 profile, const QByteArray &three)
{
    QByteArray bytes = packet(command, {profile});
    for (int i = 0; i < 3 && i < three.size(); ++i)
        bytes[3 + i] = three.at(i);
    return bytes;
}

quint8 macroSlotSizeArgument(int slotBytes)
{
    // 224 bytes are announced by their length, 256 by their block count.
    return slotBytes == 224 ? 0xE0 : 0x08;
}

} // namespace

QByteArray readFirmwareVersionRequest() { return packet(readOf(FirmwareVersion)); }
QByteArray readActiveProfileRequest() { return packet(readOf(ActiveProfile)); }
QByteArray writeActiveProfileRequest(quint8 profile) { return packet(ActiveProfile, {profile}); }
QByteArray readSensorOptionsRequest() { return packet(readOf(SensorOptions)); }
QByteArray writeSensorOptionsRequest(quint8 flags, quint8 value) { return packet(SensorOptions, {flags, value}); }
QByteArray readDpiLevelRequest(quint8 profile) { return packet(readOf(DpiLevel), {profile}); }
QByteArray writeDpiLevelRequest(quint8 profile, quint8 level) { return packet(DpiLevel, {profile, quint8(level + 1)}); }
QByteArray readLedColorRequest(quint8 profile) { return packet(readOf(LedColor), {profile}); }
QByteArray writeLedColorRequest(quint8 profile, const QByteArray &rgb) { return withTriple(LedColor, profile, rgb); }
QByteArray readLedModeRequest(quint8 profile) { return packet(readOf(LedMode), {profile}); }
QByteArray writeLedModeRequest(quint8 profile, const QByteArray &mode) { return withTriple(LedMode, profile, mode); }
QByteArray readProfileBlockRequest(quint8 profile) { return packet(readOf(ProfileBlock), {profile}); }
QByteArray readDpiTableRequest(quint8 profile) { return packet(readOf(DpiTable), {profile}); }

QByteArray writeDpiTableRequest(quint8 profile, quint8 count, int tableBytes)
{
    return packet(DpiTable, {profile, count, quint8(tableBytes)});
}

QByteArray readKeyBlockRequest(quint8 profile) { return packet(readOf(KeyBlock), {profile}); }
QByteArray writeKeyBlockRequest(quint8 profile) { return packet(KeyBlock, {profile, 0x00, 0x40}); }

QByteArray readMacroSlotRequest(quint8 profile, quint8 slot)
{
    return packet(readOf(MacroSlot), {profile, quint8(slot + 1)});
}

QByteArray writeMacroSlotRequest(quint8 profile, quint8 slot, int slotBytes)
{
    return packet(MacroSlot, {profile, quint8(slot + 1), macroSlotSizeArgument(slotBytes)});
}

QByteArray readStatisticsRequest() { return packet(readOf(Statistics)); }
QByteArray readStorageBlockRequest(quint8 block) { return packet(readOf(StorageBlock), {0x00, block}); }
QByteArray writeStorageBlockRequest(quint8 block) { return packet(StorageBlock, {0x00, block, 0x40}); }
QByteArray readBackupStampRequest() { return packet(readOf(BackupStamp)); }

QByteArray writeBackupStampRequest(qint64 stamp)
{
    const quint64 v = quint64(stamp);
    QByteArray bytes = packet(BackupStamp, {0x00});
    for (int i = 0; i < 6; ++i)
        bytes[3 + i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray writePollingRateRequest(quint8 rate) { return packet(PollingRate, {rate}); }
QByteArray writeLiftOffSettingRequest(quint8 value) { return packet(LiftOffSetting, {value}); }
QByteArray writeStraightPathCorrectionRequest(quint8 value) { return packet(StraightPathCorrection, {0x00, 0x42, value}); }

QByteArray ledIndicationRequest(LedIndicationState state)
{
    switch (state) {
    case LedIndicationState::Recording:
        return packet(LedIndication, {0xFF, 0xD8, 0x00, 0xFA, 0xFF});
    case LedIndicationState::WaitingForKey:
        return packet(LedIndication, {0xFF, 0xD8, 0x00, 0x05, 0xFF});
    case LedIndicationState::Stored:
        return packet(LedIndication, {0xFF, 0xD8, 0x00, 0xFA, 0x01});
    case LedIndicationState::Ended:
        break;
    }
    return packet(LedIndication, {0x00, 0x00, 0x00, 0x01, 0x01});
}

std::optional<uint> eventValue(const QByteArray &report)
{
    if (report.size() != EventReportSize || quint8(report.at(0)) != EventReportId)
        return std::nullopt;
    return (uint(EventReportId) << 24) | (uint(quint8(report.at(1))) << 16) | (uint(quint8(report.at(2))) << 8)
        | uint(quint8(report.at(3)));
}

QList<QByteArray> outputBlocks(const QByteArray &data)
{
    QList<QByteArray> blocks;
    for (int offset = 0; offset < data.size(); offset += BlockDataSize) {
        QByteArray report(BlockReportSize, '\0');
        const QByteArray part = data.mid(offset, BlockDataSize);
        report.replace(1, part.size(), part);
        blocks.append(report);
    }
    return blocks;
}

QByteArray dpiTableReport(const QByteArray &codes)
{
    return QByteArray(1, '\0') + codes;
}

BlockRead profileBlockRead() { return {1, 24, {24}}; }
BlockRead dpiTableRead(int tableBytes) { return {1, tableBytes, {tableBytes}}; }
BlockRead keyBlockRead() { return {2, 64, {32, 32}}; }

BlockRead macroSlotRead(int slotBytes)
{
    const int reads = slotBytes / BlockDataSize;
    return {reads, slotBytes, QList<int>(reads, BlockDataSize)};
}

BlockRead statisticsRead(int bytes) { return {2, 64, {32, bytes - 32}}; }
BlockRead storageBlockRead() { return {2, 64, {32, 32}}; }

quint32 u32(const QByteArray &block, int offset)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | byteAt(block, offset + i);
    return v;
}

void putU32(QByteArray &block, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        block[offset + i] = char((v >> (8 * i)) & 0xFF);
}

quint8 byteAt(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? quint8(reply.at(offset)) : 0;
}

QString firmwareVersionText(const QByteArray &reply)
{
    const quint8 major = byteAt(reply, ReplyOffsets::VersionMajor);
    const quint8 minor = byteAt(reply, ReplyOffsets::VersionMinor);
    return QString::number(major, 16) + QLatin1Char('.')
        + QStringLiteral("%1").arg(minor, 2, 16, QLatin1Char('0')).toUpper();
}

int dpiLevelOf(const QByteArray &reply)
{
    return int(byteAt(reply, ReplyOffsets::DpiLevel)) - 1;
}

QByteArray tripleOf(const QByteArray &reply)
{
    QByteArray three(3, '\0');
    for (int i = 0; i < 3; ++i)
        three[i] = char(byteAt(reply, ReplyOffsets::Triple + i));
    return three;
}

qint64 backupStampOf(const QByteArray &reply)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(byteAt(reply, ReplyOffsets::Stamp + i)) << (8 * i);
    return qint64(qint32(v));
}

} // namespace DraskCommands
