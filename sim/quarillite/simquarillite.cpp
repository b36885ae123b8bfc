#include "sim/quarillite/simquarillite.h"
#include "sim/simstatefile.h"

#include <QtEndian>

#include "sim/simreportbytes.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <utility>

namespace {

std::atomic<int> liteSerial{1};

constexpr quint16 LiteVendorId = 0x1B80;
constexpr int LitePacketBytes = 9;
constexpr int LiteOutputBytes = 65;
constexpr int LiteChunkBytes = 64;
constexpr int ShortChunkBytes = 10;
constexpr qint64 LiteMs = 1000000;
constexpr qint64 LiteWritePauseNs = 1 * LiteMs;
constexpr qint64 LiteReadPauseNs = 2 * LiteMs;
// The keyboard takes a new colour table before it can show a colour.
constexpr qint64 ColourTablePauseNs = 32 * LiteMs;

// Every command the keyboard knows: the argument bytes (2-7) it may carry, the fixed byte 4 of
// a block write, the bytes of data that follow it (written, or read for a read command), and
// whether byte 2 names a profile or byte 3 a macro block.
struct LiteCommandRow
{
    quint8 code;
    quint8 argumentMask; // bit i: byte 2 + i may be non-zero
    int fixedByte4;      // -1: none
    int dataBytes;
    bool profiled;
    bool macroBlock;
};

constexpr LiteCommandRow LiteCommands[] = {
    {0x01, 0x01, -1, 0, true, false},     {0x02, 0x07, -1, 0, false, false},
    {0x05, 0x03, -1, 0, true, false},     {0x06, 0x05, -1, 0, true, false},
    {0x07, 0x1D, -1, 0, true, false},     {0x08, 0x01, -1, 0, false, false},
    {0x0A, 0x3F, -1, 0, false, false},    {0x0B, 0x00, 0x1E, 30, false, false},
    {0x0C, 0x00, 0x0A, 640, false, false}, {0x0D, 0x01, 0x02, 128, true, false},
    {0x0E, 0x01, 0x04, 256, true, false}, {0x10, 0x02, 0x02, 128, false, true},
    {0x12, 0x00, 0x40, 64, false, false}, {0x80, 0x00, -1, 0, false, false},
    {0x81, 0x00, -1, 0, false, false},    {0x82, 0x00, -1, 0, false, false},
    {0x85, 0x01, -1, 0, true, false},     {0x86, 0x01, -1, 0, true, false},
    {0x87, 0x01, -1, 0, true, false},     {0x88, 0x00, -1, 0, false, false},
    {0x8C, 0x00, -1, 640, false, false},  {0x8D, 0x01, -1, 128, true, false},
    {0x8E, 0x01, -1, 256, true, false},   {0x90, 0x02, -1, 128, false, true},
    {0x92, 0x00, -1, 64, false, false},   {0x93, 0x02, -1, 0, false, false},
    {0x94, 0x00, -1, 0, false, false},
};

// Every packet looks its command up, at times more than once: by the code itself.
const LiteCommandRow *rowOf(quint8 code)
{
    static const std::array<const LiteCommandRow *, 256> rows = [] {
        std::array<const LiteCommandRow *, 256> byCode{};
        for (const LiteCommandRow &r : LiteCommands)
            byCode[r.code] = &r;
        return byCode;
    }();
    return rows[code];
}

QList<SimInterface> liteInterfaces(quint16 productId, bool withCommand)
{
    const QString base =
        QStringLiteral("simquarillite-%1-%2").arg(productId, 4, 16, QLatin1Char('0')).arg(liteSerial++);
    return SimReportBytes::keyboardInterfaces(base, LiteVendorId, productId, withCommand);
}

// The key table as delivered, 4 bytes an entry, first byte first; entries 144-159 are zero.
const char *const DeliveredKeyTable =
    "00004800 02000100 00000000 02000200 0000e400 00000000 0000e000 0e010c00 "
    "00001400 00002b00 0f030450 00002900 00001d00 00008b00 00003500 0e010000 "
    "0f031a52 00003900 0f031651 00006400 00001b00 00008a00 00003a00 0e010100 "
    "00000800 0e010b00 0f03074f 0e011500 00000600 00008800 0e010a00 0e010200 "
    "00001500 00001700 00000900 00000a00 00001900 0e010600 0e010400 0e010300 "
    "00001800 00001c00 00000d00 00000b00 00001000 00001100 0e010500 00002400 "
    "00000c00 00003000 00000e00 0e010d00 00003600 00008700 00002e00 00002500 "
    "00001200 0e010e00 00000f00 00000000 00003700 00006500 0e010f00 00002600 "
    "00001300 00002f00 00003300 00003400 00003200 00003800 00002d00 00002700 "
    "00004700 00000000 0e000000 0000e200 0c000000 0000e600 00000000 00004600 "
    "00008900 00002a00 00003100 0e011300 00002800 00004500 0e011400 00004300 "
    "00005f00 00005c00 00005900 0e010700 00005300 0f035116 00004c00 02000100 "
    "0e011000 00005d00 0e011100 00006200 00005400 0f034f07 00004900 02000200 "
    "00006100 00005e00 00005b00 00006300 00005500 00005600 00004b00 00004e00 "
    "00005700 00008500 00005800 0f03521a 0300cd00 0f035004 00004a00 00004d00 "
    "02000400 0000e100 0000e500 0300ea00 0300e900 0300b500 0300b600 03008301 "
    "03008a01 0000e300 03002502 03002602 03002402 03002702 0300e200 03002102 "
    "00009100 03002a02 0e011200 03009401 0300b700 03009201 03002302 00009000";

// Layer slots 0-63 of every profile as delivered (the define-key slots are all zero).
const char *const DeliveredLayerSlots =
    "00001e00 00001f00 00002000 00002100 00002200 00002300 00000500 00002c00 "
    "00000000 00000000 00003b00 00003c00 00003e00 00003f00 00004000 00004100 "
    "00006000 00005a00 0000e700 00004400 00004200 00003d00 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "05000300 05000301 05000302 05000303 05000304 05000305 0e030000 0e030100 "
    "00000000 00000000 0300b600 0300b500 0300cd00 0300e200 0300ea00 0300e900 "
    "06000000 06000100 09000000 0a000000 0f000000 0f020000 00000000 00000000 "
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000";

} // namespace

SimQuarilLite::SimQuarilLite(quint16 productId) : SimDevice(liteInterfaces(productId, true)), pid(productId)
{
    loadFactoryState();
}

SimQuarilLite::SimQuarilLite(quint16 productId, bool withCommandInterface)
    : SimDevice(liteInterfaces(productId, withCommandInterface)), pid(productId)
{
    loadFactoryState();
}

SimQuarilLite *SimQuarilLite::withoutCommandInterface(quint16 productId)
{
    return new SimQuarilLite(productId, false);
}

QByteArray SimQuarilLite::zeroBlock(int size)
{
    static const QByteArray block128(128, '\0');
    static const QByteArray block256(256, '\0');
    static const QByteArray block640(640, '\0');
    switch (size) {
    case 128: return block128;
    case 256: return block256;
    case 640: return block640;
    default: return QByteArray(size, '\0');
    }
}

QByteArray SimQuarilLite::deliveredOptions()
{
    static const QByteArray bytes = QByteArray::fromHex("004000");
    return bytes;
}

QByteArray SimQuarilLite::deliveredKeyboardStatistics()
{
    static const QByteArray bytes = QByteArray::fromHex("ff01020304");
    return bytes;
}

void SimQuarilLite::loadFactoryState()
{
    // Every keyboard shares the delivered tables until it is sent its own.
    const QByteArray emptyBlock = zeroBlock(128);
    keys = factoryKeyTable();
    const QByteArray layerSlots = factoryLayerSlots();
    for (int p = 0; p < Profiles; ++p) {
        profiles[size_t(p)].defineKeys = emptyBlock;
        profiles[size_t(p)].secondKeys = layerSlots;
        colours[3 * p] = char(0xFF);
    }
    macros.fill(emptyBlock);
    pressCounts.fill(0);
}

QByteArray SimQuarilLite::factoryKeyTable()
{
    static const QByteArray table =
        QByteArray::fromHex(QByteArray(DeliveredKeyTable).replace(' ', "")).leftJustified(640, '\0');
    return table;
}

QByteArray SimQuarilLite::factoryLayerSlots()
{
    static const QByteArray layer = QByteArray::fromHex(QByteArray(DeliveredLayerSlots).replace(' ', ""));
    return layer;
}

void SimQuarilLite::setFirmwareVersion(quint8 major, quint8 minor)
{
    versionMajor = major;
    versionMinor = minor;
}

QByteArray SimQuarilLite::macroBlock(int block) const
{
    return block >= 0 && block < MacroBlocks ? macros[size_t(block)] : QByteArray();
}

void SimQuarilLite::setMacroBlock(int block, const QByteArray &bytes)
{
    if (block >= 0 && block < MacroBlocks)
        macros[size_t(block)] = bytes.left(128).leftJustified(128, '\0');
}

void SimQuarilLite::setPressCount(quint8 key, int count)
{
    pressCounts[key] = count & 0xFFFFFF;
}

QList<QByteArray> SimQuarilLite::ledEffects() const
{
    std::lock_guard<std::mutex> l(logMutex);
    return effects;
}

void SimQuarilLite::shortenChunk(quint8 readCommand, int chunk)
{
    std::lock_guard<std::mutex> l(logMutex);
    shortened[readCommand] = chunk;
}

void SimQuarilLite::refuseCommand(quint8 command, int times)
{
    std::lock_guard<std::mutex> l(logMutex);
    refused[command] = times;
}

void SimQuarilLite::sendEvent(const QByteArray &report)
{
    queueInput(hasCommandInterface() ? EventInterface : 0, report);
}

void SimQuarilLite::sendMatrixRow(quint8 row, quint8 keys)
{
    QByteArray report = QByteArray::fromHex("04110000");
    report[2] = char(row);
    report[3] = char(keys);
    sendEvent(report);
}

QList<quint8> SimQuarilLite::commandCodes() const
{
    // Straight from the log: the fuzz targets ask after every input that sent anything.
    const QList<TimedReport> log = protocol.reports();
    QList<quint8> codes;
    codes.reserve(log.size());
    for (const TimedReport &r : log) {
        if (r.kind == SimReport::FeatureSet && r.interfaceIndex == CommandInterface)
            codes.append(SimReportBytes::byteAt(r.data, 1));
    }
    return codes;
}

QList<QByteArray> SimQuarilLite::outputReports() const
{
    QList<QByteArray> list;
    for (const TimedReport &r : protocol.reports()) {
        if (r.kind == SimReport::Output)
            list.append(r.data);
    }
    return list;
}

int SimQuarilLite::chunksSent() const
{
    std::lock_guard<std::mutex> l(logMutex);
    return chunks;
}

void SimQuarilLite::clearLog()
{
    protocol.clear();
    clearReceived();
    std::lock_guard<std::mutex> l(logMutex);
    effects.clear();
    chunks = 0;
}

void SimQuarilLite::paced(qint64 now, qint64 nextPauseNs)
{
    if (lastReportNs >= 0 && now - lastReportNs < requiredPauseNs)
        error(QStringLiteral("pause of %1 us, %2 us needed").arg((now - lastReportNs) / 1000).arg(requiredPauseNs / 1000));
    lastReportNs = now;
    requiredPauseNs = nextPauseNs;
}

bool SimQuarilLite::checkPacket(const QByteArray &data)
{
    if (data.size() != LitePacketBytes) {
        error(QStringLiteral("feature report of %1 bytes").arg(data.size()));
        return false;
    }
    // Nine bytes from here on.
    const auto *b = reinterpret_cast<const quint8 *>(data.constData());
    if (b[0] != 0)
        error(QStringLiteral("report id %1").arg(b[0]));
    uint sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += b[i];
    const quint8 command = b[1];
    if (quint8((sum & 0xFF) ^ 0xAA) != b[8]) {
        error(QStringLiteral("check byte %1 of command %2").arg(SimReportBytes::hex(b[8]), SimReportBytes::hex(command)));
        return false;
    }
    const LiteCommandRow *row = rowOf(command);
    if (!row) {
        error(QStringLiteral("unknown command %1").arg(SimReportBytes::hex(command)));
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        const int at = 2 + i;
        if (at == 4 && row->fixedByte4 >= 0) {
            if (b[4] != row->fixedByte4)
                error(QStringLiteral("command %1 byte 4 is %2").arg(SimReportBytes::hex(command), SimReportBytes::hex(b[4])));
        } else if (!((row->argumentMask >> i) & 1) && b[at] != 0) {
            error(QStringLiteral("command %1 byte %2 is %3").arg(SimReportBytes::hex(command)).arg(at).arg(SimReportBytes::hex(b[at])));
        }
    }
    if (row->profiled && b[2] >= Profiles) {
        error(QStringLiteral("command %1 for profile %2").arg(SimReportBytes::hex(command)).arg(b[2]));
        return false;
    }
    if (row->macroBlock && b[3] >= MacroBlocks) {
        error(QStringLiteral("command %1 for macro block %2").arg(SimReportBytes::hex(command)).arg(b[3]));
        return false;
    }
    return true;
}

bool SimQuarilLite::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureSet, interfaceIndex, data, now);
    if (interfaceIndex != CommandInterface || !hasCommandInterface()) {
        error(QStringLiteral("feature report on interface %1").arg(interfaceIndex));
        return false;
    }
    const quint8 command = SimReportBytes::byteAt(data, 1);
    paced(now, command & 0x80 ? LiteReadPauseNs : LiteWritePauseNs);
    if (!pendingWrite.isEmpty()) {
        error(QStringLiteral("command %1 before the data of %2").arg(SimReportBytes::hex(command), SimReportBytes::hex(SimReportBytes::byteAt(pendingWrite, 1))));
        pendingWrite.clear();
    }
    if (chunksOwed > 0 || !pendingRead.isEmpty()) {
        error(QStringLiteral("command %1 before the reply or data of %2").arg(SimReportBytes::hex(command), SimReportBytes::hex(SimReportBytes::byteAt(pendingRead, 1))));
        pendingRead.clear();
        chunksOwed = 0;
    }
    if (!checkPacket(data))
        return false;
    {
        std::lock_guard<std::mutex> l(logMutex);
        if (refused[command] > 0) {
            --refused[command];
            return false;
        }
    }
    if (command & 0x80) {
        pendingRead = data;
        return true;
    }
    apply(command, data);
    if (const int bytes = rowOf(command)->dataBytes; bytes > 0) {
        pendingWrite = data;
        expectBytes = bytes;
        writeData.clear();
        // The block's reports, zero-filled at the end, in one allocation.
        writeData.reserve(bytes + LiteChunkBytes);
    }
    return true;
}

void SimQuarilLite::apply(quint8 command, const QByteArray &data)
{
    Profile &p = profiles[size_t(qMin<int>(SimReportBytes::byteAt(data, 2), Profiles - 1))];
    switch (command) {
    case 0x01: active = SimReportBytes::byteAt(data, 2); break;
    case 0x02: options = data.mid(2, 3); break;
    case 0x05: p.optionA = SimReportBytes::byteAt(data, 3); break;
    case 0x06: p.optionB = SimReportBytes::byteAt(data, 4); break;
    case 0x07: p.led = {SimReportBytes::byteAt(data, 4), SimReportBytes::byteAt(data, 5), SimReportBytes::byteAt(data, 6)}; break;
    case 0x08: mode = SimReportBytes::byteAt(data, 2); break;
    case 0x0A: {
        std::lock_guard<std::mutex> l(logMutex);
        effects.append(data.mid(2, 6));
        break;
    }
    default: break;
    }
}

QByteArray SimQuarilLite::reply(const QByteArray &request) const
{
    char out[LitePacketBytes] = {};
    const quint8 command = SimReportBytes::byteAt(request, 1);
    out[1] = char(command);
    const Profile &p = profiles[size_t(qMin<int>(SimReportBytes::byteAt(request, 2), Profiles - 1))];
    switch (command) {
    case 0x80:
        out[2] = char(versionMajor);
        out[3] = char(versionMinor);
        break;
    case 0x81: out[2] = char(active); break;
    case 0x82: std::memcpy(out + 2, options.constData(), size_t(qMin<qsizetype>(options.size(), 3))); break;
    case 0x85: out[3] = char(p.optionA); break;
    case 0x86: out[3] = char(p.optionB); break;
    case 0x87:
        for (int i = 0; i < 3; ++i)
            out[4 + i] = char(p.led[size_t(i)]);
        break;
    case 0x88: out[2] = char(mode); break;
    case 0x93: {
        const int count = pressCounts[SimReportBytes::byteAt(request, 3)];
        out[4] = char(count);
        out[5] = char(count >> 8);
        out[6] = char(count >> 16);
        break;
    }
    case 0x94: std::memcpy(out + 3, keyboardStats.constData(), size_t(qMin<qsizetype>(keyboardStats.size(), 5))); break;
    default: break;
    }
    // The six profiles' replies to one read are mostly the same bytes: the last reply to each
    // command is handed out again while it stays the same.
    QByteArray &last = lastReplies[command];
    if (last.size() != LitePacketBytes || std::memcmp(last.constData(), out, LitePacketBytes) != 0)
        last = QByteArray(out, LitePacketBytes);
    return last;
}

QByteArray SimQuarilLite::dataOf(const QByteArray &request) const
{
    const Profile &p = profiles[size_t(qMin<int>(SimReportBytes::byteAt(request, 2), Profiles - 1))];
    switch (SimReportBytes::byteAt(request, 1)) {
    case 0x8C: return keys;
    case 0x8D: return p.defineKeys;
    case 0x8E: return p.secondKeys;
    case 0x90: return macros[size_t(qMin<int>(SimReportBytes::byteAt(request, 3), MacroBlocks - 1))];
    case 0x92: return stats;
    default: return QByteArray();
    }
}

std::optional<QByteArray> SimQuarilLite::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureGet, interfaceIndex, SimProtocolLog::oneByte(reportId), now);
    if (interfaceIndex != CommandInterface) {
        error(QStringLiteral("reply asked on interface %1").arg(interfaceIndex));
        return std::nullopt;
    }
    // The first chunk follows the reply at once.
    paced(now, 0);
    if (reportId != 0)
        error(QStringLiteral("reply asked with report id %1").arg(reportId));
    if (length < LitePacketBytes)
        error(QStringLiteral("reply buffer of %1 bytes").arg(length));
    if (pendingRead.isEmpty()) {
        error(QStringLiteral("reply asked without a read command"));
        return std::nullopt;
    }
    const QByteArray request = std::exchange(pendingRead, QByteArray());
    const QByteArray data = dataOf(request);
    int shortAt = -1;
    if (!data.isEmpty()) {
        std::lock_guard<std::mutex> l(logMutex);
        if (std::optional<int> &at = shortened[SimReportBytes::byteAt(request, 1)]) {
            shortAt = *at;
            at.reset();
        }
    }
    // A keyboard that breaks off a block sends nothing after the broken chunk.
    for (int offset = 0, chunk = 0; offset < data.size(); offset += LiteChunkBytes, ++chunk) {
        const bool broken = chunk == shortAt;
        queueInput(CommandInterface,
                   SimReportBytes::sharedSlice(data, offset, broken ? ShortChunkBytes : LiteChunkBytes));
        ++chunksOwed;
        if (broken)
            break;
    }
    return reply(request);
}

void SimQuarilLite::onRead(int interfaceIndex, int, int timeoutMs)
{
    if (interfaceIndex != CommandInterface || !hasCommandInterface())
        return;
    if (chunksOwed == 0) {
        // Emptying what is left after a broken block asks with no wait; anything else waits
        // for data the keyboard never sends.
        if (timeoutMs != 0)
            error(QStringLiteral("data read without a read command that sends data"));
        return;
    }
    paced(protocol.elapsedNs(), LiteReadPauseNs);
    --chunksOwed;
    std::lock_guard<std::mutex> l(logMutex);
    ++chunks;
}

bool SimQuarilLite::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::Output, interfaceIndex, data);
    if (interfaceIndex != CommandInterface || !hasCommandInterface()) {
        error(QStringLiteral("output report on interface %1").arg(interfaceIndex));
        return false;
    }
    paced(now, LiteWritePauseNs);
    if (pendingWrite.isEmpty()) {
        error(QStringLiteral("output report without a block command"));
        return false;
    }
    if (data.size() != LiteOutputBytes || SimReportBytes::byteAt(data, 0) != 0) {
        error(QStringLiteral("output report of %1 bytes, report id %2").arg(data.size()).arg(SimReportBytes::byteAt(data, 0)));
        pendingWrite.clear();
        return false;
    }
    writeData.append(data.constData() + 1, data.size() - 1);
    if (writeData.size() < expectBytes)
        return true;
    if (std::any_of(writeData.cbegin() + expectBytes, writeData.cend(), [](char c) { return c != '\0'; }))
        error(QStringLiteral("block of %1 carries bytes past its end").arg(SimReportBytes::hex(SimReportBytes::byteAt(pendingWrite, 1))));
    writeData.truncate(expectBytes);
    store(pendingWrite, writeData);
    if (SimReportBytes::byteAt(pendingWrite, 1) == 0x0B)
        requiredPauseNs = ColourTablePauseNs;
    pendingWrite.clear();
    writeData.clear();
    return true;
}

void SimQuarilLite::store(const QByteArray &request, const QByteArray &block)
{
    Profile &p = profiles[size_t(qMin<int>(SimReportBytes::byteAt(request, 2), Profiles - 1))];
    switch (SimReportBytes::byteAt(request, 1)) {
    case 0x0B: colours = block; break;
    case 0x0C: keys = block; break;
    case 0x0D: p.defineKeys = block; break;
    case 0x0E: p.secondKeys = block; break;
    case 0x10: macros[size_t(qMin<int>(SimReportBytes::byteAt(request, 3), MacroBlocks - 1))] = block; break;
    case 0x12: stats = block; break;
    default: break;
    }
}

// --- what the keyboard keeps while it is unplugged ---

SimQuarilLite::MemoryFields SimQuarilLite::memoryFields() const
{
    return {profiles, active, mode, versionMajor, versionMinor, options, keys, colours, stats, keyboardStats,
            pressCounts, macros};
}

bool SimQuarilLite::MemoryFields::operator==(const MemoryFields &o) const
{
    for (int p = 0; p < Profiles; ++p) {
        const Profile &a = profiles[size_t(p)];
        const Profile &b = o.profiles[size_t(p)];
        if (a.optionA != b.optionA || a.optionB != b.optionB || a.led != b.led || a.defineKeys != b.defineKeys
            || a.secondKeys != b.secondKeys)
            return false;
    }
    return active == o.active && mode == o.mode && versionMajor == o.versionMajor && versionMinor == o.versionMinor
        && options == o.options && keys == o.keys && colours == o.colours && stats == o.stats
        && keyboardStats == o.keyboardStats && pressCounts == o.pressCounts && macros == o.macros;
}

SimMemory SimQuarilLite::saveMemory() const
{
    return saved.take(memoryFields(), &memoryOf);
}

SimMemory SimQuarilLite::memoryOf(const MemoryFields &k)
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p) {
        const Profile &pr = k.profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        m[at + QStringLiteral("values")] = simMemoryFields({pr.optionA, pr.optionB, pr.led[0], pr.led[1], pr.led[2]});
        m[at + QStringLiteral("defineKeys")] = pr.defineKeys;
        m[at + QStringLiteral("secondKeys")] = pr.secondKeys;
    }
    m[QStringLiteral("active")] = QByteArray(1, char(k.active));
    m[QStringLiteral("mode")] = QByteArray(1, char(k.mode));
    m[QStringLiteral("firmware")] = simMemoryFields({k.versionMajor, k.versionMinor});
    m[QStringLiteral("options")] = k.options;
    m[QStringLiteral("keys")] = k.keys;
    m[QStringLiteral("colours")] = k.colours;
    m[QStringLiteral("statistics")] = k.stats;
    m[QStringLiteral("keyboardStatistics")] = k.keyboardStats;
    m[QStringLiteral("presses")] = simMemoryNumbers(k.pressCounts);
    m[QStringLiteral("macros")] = simMemoryJoin(k.macros);
    return m;
}

bool SimQuarilLite::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        r.fields(at + QStringLiteral("values"), {&pr.optionA, &pr.optionB, &pr.led[0], &pr.led[1], &pr.led[2]});
        r.bytes(at + QStringLiteral("defineKeys"), pr.defineKeys, 128);
        r.bytes(at + QStringLiteral("secondKeys"), pr.secondKeys, 256);
    }
    r.number(QStringLiteral("active"), active, 0, Profiles - 1);
    r.number(QStringLiteral("mode"), mode, 0, 0xFF);
    r.fields(QStringLiteral("firmware"), {&versionMajor, &versionMinor});
    r.bytes(QStringLiteral("options"), options, 3);
    r.bytes(QStringLiteral("keys"), keys, 640);
    r.bytes(QStringLiteral("colours"), colours, 30);
    r.bytes(QStringLiteral("statistics"), stats, 64);
    r.bytes(QStringLiteral("keyboardStatistics"), keyboardStats, 5);
    QByteArray presses;
    r.bytes(QStringLiteral("presses"), presses, qsizetype(pressCounts.size()) * 4);
    r.blocks(QStringLiteral("macros"), macros, 128);
    if (!r.ok())
        return false;
    for (size_t u = 0; u < pressCounts.size(); ++u)
        pressCounts[u] = int(qFromLittleEndian<qint32>(presses.constData() + u * 4));
    return true;
}
