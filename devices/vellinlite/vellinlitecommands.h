#pragma once

#include "devices/drask/draskcommands.h"
#include "devices/drask/draskcursor.h"
#include "devices/vellinlite/vellinlitemodels.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Vellin Lite wire format: every request the program sends and every reply it reads, as
// bytes. No I/O here. The framing is the Drask design's (9-byte feature reports, no check byte,
// 33-byte block reports), so the requests both share come from DraskCommands; what is the
// Vellin Lite's own (mouse-wide 128-byte macro blocks, its event codes, its DPI codes) is here.
namespace VellinLiteCommands {

using DraskCommands::BlockRead;
using DraskCommands::VendorId;
using DraskCommands::CommandUsagePage;
using DraskCommands::EventUsagePage;
using DraskCommands::InterfaceUsage;
using DraskCommands::PacketSize;
using DraskCommands::BlockDataSize;
using DraskCommands::BlockReportSize;
using DraskCommands::BlockPauseMs;
using DraskCommands::ReadTimeoutMs;
using DraskCommands::EventReportSize;
using DraskCommands::EventReportId;
using DraskCommands::LiftOffEnabledFlag;
using DraskCommands::SensorValueAtStart;

constexpr int Profiles = 6;
constexpr int MacroBlocks = VellinLiteModels::PoolBlocks;
constexpr int MacroBlockSize = VellinLiteModels::PoolBlockSize;
constexpr int KeyBlockSize = 64;
constexpr int SensorBlockSize = 24;
constexpr int DpiTableSize = 8;
constexpr quint8 DpiTableSizeArgument = 8;
constexpr quint8 KeyBlockSizeArgument = 0x40;
constexpr quint8 MacroBlockSizeArgument = 0x80;

// --- requests: 9-byte feature reports (the same bytes as the Drask design's) ---
using DraskCommands::readFirmwareVersionRequest;     // 80
using DraskCommands::readActiveProfileRequest;       // 82
using DraskCommands::writeActiveProfileRequest;      // 02 p
using DraskCommands::readSensorOptionsRequest;       // 83
using DraskCommands::writeSensorOptionsRequest;      // 03 flags second
using DraskCommands::writePollingRateRequest;        // 01 value
using DraskCommands::writeLiftOffSettingRequest;     // 04 value
using DraskCommands::writeStraightPathCorrectionRequest; // 05 00 42 value
using DraskCommands::readDpiLevelRequest;            // 8B p
using DraskCommands::writeDpiLevelRequest;           // 0B p level+1
using DraskCommands::readLedColorRequest;            // 8C p
using DraskCommands::writeLedColorRequest;           // 0C p r g b
using DraskCommands::readLedModeRequest;             // 8D p
using DraskCommands::writeLedModeRequest;            // 0D p m m m
using DraskCommands::readKeyBlockRequest;            // 92 p
using DraskCommands::writeKeyBlockRequest;           // 12 p 00 40
// 90 p
inline QByteArray readSensorBlockRequest(quint8 profile) { return DraskCommands::readProfileBlockRequest(profile); }
// 91 p
inline QByteArray readDpiTableRequest(quint8 profile) { return DraskCommands::readDpiTableRequest(profile); }
// 11 p count 08
QByteArray writeDpiTableRequest(quint8 profile, quint8 count);
// 93 00 block: the blocks belong to the mouse, not to a profile. index 0-5 is block 1-6.
QByteArray readMacroBlockRequest(quint8 index);
// 13 00 block 80
QByteArray writeMacroBlockRequest(quint8 index);

// LED patterns of the on-the-fly recording (command 09, no reply).
enum class LedPattern { Recording = 1, WaitingForKey = 2, Assigned = 3, Cancelled = 4 };
QByteArray ledPatternRequest(LedPattern pattern);

// --- data blocks ---
using DraskCommands::outputBlocks;   // 33-byte output reports of 32 data bytes
using DraskCommands::dpiTableReport; // 00 and the 8 codes
BlockRead sensorBlockRead();         // 1 read of 24
BlockRead dpiTableRead();            // 1 read of 8
BlockRead keyBlockRead();            // 2 reads of 64, 32 taken of each
BlockRead macroBlockRead();          // 4 reads of 128, 32 taken of each

// Keys 8-13 are zero and keys 14 and 15 hold their fixed entries whenever the block goes out.
QByteArray normalisedKeyBlock(const QByteArray &keys);

// --- replies ---
using DraskCommands::firmwareVersionText; // bytes 2 and 3: "1.03", "2.1A"
using DraskCommands::dpiLevelOf;          // byte 3 - 1, unchecked
using DraskCommands::tripleOf;            // bytes 3-5
using DraskCommands::byteAt;
struct ReplyOffsets
{
    static constexpr int Profile = 2;
    static constexpr int SensorFlags = 2;
    static constexpr int SensorSecond = 3;
    static constexpr int DpiCount = 3;
};

// --- events: 4-byte input reports of the event interface ---
enum Event : quint8 {
    KeyFunctionEvent = 0,
    ConsumerEvent = 3,
    DpiLevelEvent = 7,
    ProfileEvent = 8,
    SelectTextEvent = 9,
    CursorXEvent = 11,
    CursorYEvent = 12,
    NextTextEvent = 13,
    KeyMaskEvent = 16,
};
using DraskCommands::eventValue;
// The coordinate of a cursor-move half, as every mouse of the Drask design codes it.
inline int cursorCoordinate(quint8 b2, quint8 b3) { return DraskCursorMove::coordinate(b2, b3); }

// --- DPI codes ---
uint codeToDpi(quint8 code);
quint8 dpiToCode(uint dpi);

} // namespace VellinLiteCommands
