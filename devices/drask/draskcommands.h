#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The Drask-family wire format: every request the program sends and every reply it reads, as
// bytes. No I/O here; Drask sends what these functions build.
namespace DraskCommands {

constexpr quint16 VendorId = 0x1B80;
constexpr quint16 CommandUsagePage = 0xFF01;
constexpr quint16 EventUsagePage = 0xFF00;
constexpr quint16 InterfaceUsage = 1;

constexpr int PacketSize = 9;        // report id + command + 7 argument bytes
constexpr int BlockDataSize = 32;    // data bytes of one output/input block
constexpr int BlockReportSize = 33;  // report id + one block
constexpr int BlockPauseMs = 16;     // after a block command and after each of its blocks
constexpr int ReadTimeoutMs = 2000;  // one timed block read
constexpr int EventReportSize = 4;
constexpr quint8 EventReportId = 6;

constexpr quint8 ReadFlag = 0x80;

// Command numbers; a read is the write plus ReadFlag.
enum Command : quint8 {
    PollingRate = 0x01,
    ActiveProfile = 0x02,
    SensorOptions = 0x03,
    LiftOffSetting = 0x04,
    StraightPathCorrection = 0x05,
    LedIndication = 0x09,
    DpiLevel = 0x0B,
    LedColor = 0x0C,
    LedMode = 0x0D,
    ProfileBlock = 0x10, // read only (0x90)
    DpiTable = 0x11,
    KeyBlock = 0x12,
    MacroSlot = 0x13,
    Statistics = 0x14,   // read only (0x94)
    StorageBlock = 0x16,
    BackupStamp = 0x17,
    FirmwareVersion = 0x00, // read only (0x80)
};

constexpr quint8 readOf(Command c) { return quint8(c | ReadFlag); }

// Model groups; the sizes of the DPI table, macro slot and statistics differ. Which model is in
// which group, and its sizes, stand in the model table.
enum class Group { None, A, B, C };

struct GroupSizes
{
    int dpiTableBytes = 0;   // 8, or 16 (8 X then 8 Y)
    int macroSlotBytes = 0;  // 224 or 256
    int statisticsBytes = 0; // 37 or 64
};

Group groupOf(quint16 productId);
GroupSizes sizesOf(quint16 productId);

// Reply layouts: where values stand in a 9-byte reply.
struct ReplyOffsets
{
    static constexpr int Profile = 2;
    static constexpr int DpiLevel = 3;   // counted from 1
    static constexpr int DpiCount = 3;
    static constexpr int Triple = 3;     // LED colour or mode, 3 bytes
    static constexpr int SensorFlags = 2;
    static constexpr int SensorValue = 3;
    static constexpr int VersionMajor = 2;
    static constexpr int VersionMinor = 3;
    static constexpr int Stamp = 3;      // 4 bytes, little-endian signed
};

// Sensor option flag: lift-off setting in force.
constexpr quint8 LiftOffEnabledFlag = 0x08;
// Second sensor option byte the device object writes at start.
constexpr quint8 SensorValueAtStart = 0x0E;

// --- requests: 9-byte feature reports ---
QByteArray packet(quint8 command, std::initializer_list<quint8> arguments = {});

QByteArray readFirmwareVersionRequest();
QByteArray readActiveProfileRequest();
QByteArray writeActiveProfileRequest(quint8 profile);
QByteArray readSensorOptionsRequest();
QByteArray writeSensorOptionsRequest(quint8 flags, quint8 value);
QByteArray readDpiLevelRequest(quint8 profile);
QByteArray writeDpiLevelRequest(quint8 profile, quint8 level);
QByteArray readLedColorRequest(quint8 profile);
QByteArray writeLedColorRequest(quint8 profile, const QByteArray &rgb);
QByteArray readLedModeRequest(quint8 profile);
QByteArray writeLedModeRequest(quint8 profile, const QByteArray &mode);
QByteArray readProfileBlockRequest(quint8 profile);
QByteArray readDpiTableRequest(quint8 profile);
// tableBytes is 8 or 16.
QByteArray writeDpiTableRequest(quint8 profile, quint8 count, int tableBytes);
QByteArray readKeyBlockRequest(quint8 profile);
QByteArray writeKeyBlockRequest(quint8 profile);
QByteArray readMacroSlotRequest(quint8 profile, quint8 slot);
// slotBytes is 224 or 256: the last argument byte differs (0xE0 or 0x08).
QByteArray writeMacroSlotRequest(quint8 profile, quint8 slot, int slotBytes);
QByteArray readStatisticsRequest();
QByteArray readStorageBlockRequest(quint8 block);
QByteArray writeStorageBlockRequest(quint8 block);
QByteArray readBackupStampRequest();
QByteArray writeBackupStampRequest(qint64 stamp);
QByteArray writePollingRateRequest(quint8 rate);
QByteArray writeLiftOffSettingRequest(quint8 value);
QByteArray writeStraightPathCorrectionRequest(quint8 value);

// LED indications of the on-the-fly recording (command 0x09, no reply).
enum class LedIndicationState { Recording, WaitingForKey, Stored, Ended };
QByteArray ledIndicationRequest(LedIndicationState state);

// --- data blocks ---
// The data as 33-byte output reports of 32 bytes each; a short last block is zero-filled.
QList<QByteArray> outputBlocks(const QByteArray &data);
// The value of vendorCmd: report id << 24 | b1 << 16 | b2 << 8 | b3; nothing for a report that
// is not 4 bytes with the event report id.
std::optional<uint> eventValue(const QByteArray &report);
// The DPI table's single output report: 0x00 and the 8 or 16 codes.
QByteArray dpiTableReport(const QByteArray &codes);

// Per block read: the input buffer length passed to the read, and the bytes taken from it.
struct BlockRead
{
    int reads = 0;
    int bufferLength = 0;
    QList<int> takenPerRead;
};
BlockRead profileBlockRead();           // 1 read of 24, all taken
BlockRead dpiTableRead(int tableBytes); // 1 read of 8 or 16, all taken
BlockRead keyBlockRead();               // 2 reads of 64, 32 taken each
BlockRead macroSlotRead(int slotBytes); // 7 or 8 reads of 224/256, 32 taken each
BlockRead statisticsRead(int bytes);    // 2 reads of 64: 32 + 5, or 32 + 32
BlockRead storageBlockRead();           // 2 reads of 64, 32 taken each

// --- replies ---
QString firmwareVersionText(const QByteArray &reply);
// Reply byte 3 minus 1: may be -1 or beyond the table for a malformed reply.
int dpiLevelOf(const QByteArray &reply);
quint8 byteAt(const QByteArray &reply, int offset);
// The usage record the program keeps in storage block 0: offsets both the event handler and
// the statistics write.
namespace UsageRecord {
constexpr int WheelSteps = 28;
constexpr int MostButtonsHeld = 48;
} // namespace UsageRecord

// 32-bit little-endian values, as the counters and the usage record hold them.
quint32 u32(const QByteArray &block, int offset);
void putU32(QByteArray &block, int offset, quint32 v);
QByteArray tripleOf(const QByteArray &reply);
// Reply bytes 3-6, little-endian signed 32-bit, widened with its sign.
qint64 backupStampOf(const QByteArray &reply);

} // namespace DraskCommands
