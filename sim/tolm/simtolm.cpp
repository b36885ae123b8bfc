#include "sim/tolm/simtolm.h"

#include "sim/simreportbytes.h"

#include <QtEndian>

#include <atomic>

namespace {

std::atomic<int> tolmNextSerial{1};

constexpr quint16 TolmVendorId = 0x1B80;
constexpr int TolmPacketBytes = 9;
constexpr int TolmOutputBytes = 65;
constexpr int ChunkBytes = 64;
constexpr qint64 WritePauseNs = 1000000;
constexpr qint64 ReadPauseNs = 2000000;

// The keyboard's tables as delivered, as its memory holds them.
const char FactoryKeyTable[] =
    "030025020e0100000e0101000e0102000e0103000e0104000e0300000e030100"
    "03002a020e0303000e0304000e0305000e0306000e0307000e0308000e030200"
    "00002b0000001d0000001b0000000600000015000000170000000a0000001900"
    "0000140000008b0000008a00000088000000570000004a0000004c0000000b00"
    "10000000000091000000900000006400000056000000370000004b0000005800"
    "0000080000003a000e010c000000870000008900000031000e01090000004e00"
    "100001000e010a000e010d00000013000000530000005f0000005c0000005900"
    "10000200000028000e010e0000001c0000004d000e0106000e01130000003400"
    "10000300000029000e010f000000180000002f000e0107000000450000003200"
    "00000900000035000e01140000000c00000030000e010800000043000e000000"
    "00002c0000002d00000000000000120000000000000000000000000000001100"
    "1000040000002e0000003800000054000e01100000005d000e01110000002a00"
    "100006000e01120000003600000055000000610000005e0000005b0000006300"
    "100005000000e600000065000000e500000010000e010b000000330000003d00"
    "10000700000085000000e4000000050000000d0000000e0000000f000e010500"
    "0000e100000062000300b600030024020300b500030026020300e9000300ea00"
    "0000e20003008a01030021020300e2000300b700030083010300cd0003002302"
    "0000e0000000490000004600000047000000480000003900030094010000e700"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000";
const char FactoryDownloadMacro[] =
    "00010ae301158a1581e3011a811a011a811a011a811a01378137010581050115811501088108010f810f010f810f"
    "010c810c0106810601378137010681060112811201108110012881280000";

const char FactoryProfileKeys[] =
    "00001e0000001f00000020000000210000002200000023000000240000002500"
    "000026000000270000003b0000003c0000003e0000003f000000400000004100"
    "0000600000005a000000e3000000440000004200000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0500030005000301050003020500030305000304050003050500030605000307"
    "05000308050003090300b6000300b5000300cd000300e2000300ea000300e900"
    "0600000006000100090000000a0000000f000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000";
// What every command of the keyboard looks like: which argument bytes (2-7) it may carry, the
// fixed byte 4 of a block command, and the bytes of data that follow a write or a read.
struct CommandShape
{
    quint8 command;
    quint8 argumentMask; // bit i: byte 2 + i may be non-zero
    int fixedByte4;      // -1: byte 4 is an argument or must be zero by the mask
    int dataBytes;
};

constexpr CommandShape TolmShapes[] = {
    {0x01, 0x01, -1, 0},   {0x81, 0x00, -1, 0},   {0x02, 0x07, -1, 0},  {0x82, 0x00, -1, 0},
    {0x05, 0x03, -1, 0},   {0x85, 0x01, -1, 0},   {0x06, 0x05, -1, 0},  {0x86, 0x01, -1, 0},
    {0x07, 0x0D, -1, 0},   {0x87, 0x01, -1, 0},   {0x08, 0x01, -1, 0},  {0x88, 0x00, -1, 0},
    {0x0A, 0x3F, -1, 0},   {0x0B, 0x00, 30, 30},  {0x8B, 0x00, -1, 30}, {0x0C, 0x00, 10, 640},
    {0x8C, 0x00, -1, 640}, {0x0D, 0x01, 2, 128},  {0x8D, 0x01, -1, 128}, {0x0E, 0x01, 4, 256},
    {0x8E, 0x01, -1, 256}, {0x10, 0x02, 2, 128},  {0x90, 0x02, -1, 128}, {0x11, 0x00, -1, 0},
    {0x91, 0x00, -1, 256}, {0x12, 0x00, 0x40, 64}, {0x92, 0x00, -1, 64}, {0x93, 0x02, -1, 0},
    {0x94, 0x00, -1, 0},   {0x80, 0x00, -1, 0},
};

const CommandShape *tolmShapeOf(quint8 command)
{
    for (const CommandShape &s : TolmShapes) {
        if (s.command == command)
            return &s;
    }
    return nullptr;
}

using SimReportBytes::byteAt;
using SimReportBytes::hex;

QList<SimInterface> tolmInterfaces(quint16 productId, bool withCommand)
{
    const QString base = QStringLiteral("simtolm-%1-%2").arg(productId, 4, 16, QLatin1Char('0')).arg(tolmNextSerial++);
    return SimReportBytes::keyboardInterfaces(base, TolmVendorId, productId, withCommand);
}

} // namespace

SimTolm::SimTolm(quint16 productId) : SimDevice(tolmInterfaces(productId, true)), pid(productId)
{
    loadFactoryState();
}

SimTolm::SimTolm(quint16 productId, Tag) : SimDevice(tolmInterfaces(productId, false)), pid(productId)
{
    loadFactoryState();
}

SimTolm *SimTolm::withoutCommandInterface(quint16 productId)
{
    return new SimTolm(productId, Tag{});
}

void SimTolm::loadFactoryState()
{
    keys = QByteArray::fromHex(FactoryKeyTable);
    // The G and T keys' own define keys: consecutive mode, WASD change, the download macro.
    QByteArray defines(128, '\0');
    defines.replace(24, 12, QByteArray::fromHex("08000200070000000b800800"));
    const QByteArray profileKeys = QByteArray::fromHex(FactoryProfileKeys);
    static const char *const rgb[] = {"ff0000", "ff5500", "ffc800", "00ff00", "00ffa8",
                                      "0042ff", "9200ff", "64ff00", "ff0064", "ffff64"};
    colourBlock.clear();
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        pr.defineKeys = defines.leftJustified(128, '\0', true);
        pr.profileKeys = profileKeys.leftJustified(256, '\0', true);
        colourBlock += QByteArray::fromHex(rgb[p]);
    }
    for (int u = 0; u < 256; ++u)
        travel[u] = char(u >= 4 && u <= 0x65 ? 40 : 0);
    for (QByteArray &m : macros)
        m = QByteArray(128, '\0');
    // T6's define key plays block 8: the download macro, typing the maker's address.
    const QByteArray download = QByteArray::fromHex(FactoryDownloadMacro);
    macros[8].replace(0, download.size(), download);
    pressCounts.fill(0);
}

void SimTolm::setFirmwareVersion(quint8 major, quint8 minor)
{
    versionMajor = major;
    versionMinor = minor;
}

void SimTolm::setKeyTable(const QByteArray &table)
{
    keys = table.left(640).leftJustified(640, '\0');
}

quint32 SimTolm::keyEntry(int key) const
{
    const int o = key * 4;
    return quint32(byteAt(keys, o)) << 24 | quint32(byteAt(keys, o + 1)) << 16 | quint32(byteAt(keys, o + 2)) << 8
        | quint32(byteAt(keys, o + 3));
}

void SimTolm::setKeyEntry(int key, quint32 value)
{
    if (key < 0 || key >= 160)
        return;
    for (int i = 0; i < 4; ++i)
        keys[key * 4 + i] = char(value >> (24 - 8 * i));
}

quint32 SimTolm::defineKey(int p, int slot) const
{
    const QByteArray &d = profiles[size_t(qBound(0, p, Profiles - 1))].defineKeys;
    const int o = slot * 4;
    return quint32(byteAt(d, o)) << 24 | quint32(byteAt(d, o + 1)) << 16 | quint32(byteAt(d, o + 2)) << 8 | quint32(byteAt(d, o + 3));
}

void SimTolm::setDefineKey(int p, int slot, quint32 value)
{
    if (slot < 0 || slot >= 32)
        return;
    QByteArray &d = profile(p).defineKeys;
    for (int i = 0; i < 4; ++i)
        d[slot * 4 + i] = char(value >> (24 - 8 * i));
}

void SimTolm::setTravelTable(const QByteArray &table)
{
    travel = table.left(256).leftJustified(256, '\0');
}

void SimTolm::setOptionBytes(const QByteArray &three)
{
    options = three.left(3).leftJustified(3, '\0');
}

QByteArray SimTolm::macroBlock(int block) const
{
    return block >= 0 && block < MacroBlocks ? macros[size_t(block)] : QByteArray();
}

void SimTolm::setMacroBlock(int block, const QByteArray &bytes)
{
    if (block >= 0 && block < MacroBlocks)
        macros[size_t(block)] = bytes.left(128).leftJustified(128, '\0');
}

void SimTolm::setPressCount(quint8 usage, int count)
{
    pressCounts[usage] = count;
}

void SimTolm::dropChunk(quint8 readCommand, int chunk)
{
    std::lock_guard<std::mutex> l(logMutex);
    dropped.insert(readCommand, chunk);
}

void SimTolm::refuseCommand(quint8 command)
{
    std::lock_guard<std::mutex> l(logMutex);
    refused.append(command);
}

void SimTolm::sendEvent(const QByteArray &report)
{
    const int evt = interfaces().size() == 3 ? EventInterface : 0;
    queueInput(evt, report);
}

QList<SimTolm::TimedReport> SimTolm::timedLog() const
{
    return protocol.reports();
}

QList<QByteArray> SimTolm::commands() const
{
    return protocol.featureReports(CommandInterface);
}

QList<quint8> SimTolm::writeCommands() const
{
    QList<quint8> list;
    for (const QByteArray &c : commands()) {
        if (byteAt(c, 1) < 0x80)
            list.append(byteAt(c, 1));
    }
    return list;
}

int SimTolm::outputReportCount() const
{
    int n = 0;
    for (const TimedReport &r : protocol.reports())
        n += r.kind == SimReport::Output ? 1 : 0;
    return n;
}

void SimTolm::clearLog()
{
    protocol.clear();
    // The bus's record of the same reports, which no Tolm test reads: kept, it grew by every
    // report of a long run.
    clearReceived();
    std::lock_guard<std::mutex> l(logMutex);
    controls.clear();
}

QStringList SimTolm::protocolErrors() const
{
    return protocol.errors();
}

void SimTolm::logReport(SimReport::Kind kind, int interfaceIndex, const QByteArray &data)
{
    protocol.record(kind, interfaceIndex, data);
}

void SimTolm::error(const QString &text)
{
    protocol.error(text);
}

void SimTolm::checkPause(qint64 now)
{
    if (lastReportNs >= 0 && now - lastReportNs < requiredPauseNs)
        error(QStringLiteral("pause of %1 us, %2 us needed").arg((now - lastReportNs) / 1000).arg(requiredPauseNs / 1000));
}

bool SimTolm::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    logReport(SimReport::FeatureSet, interfaceIndex, data);
    if (interfaceIndex != CommandInterface || interfaces().size() != 3) {
        error(QStringLiteral("feature report on interface %1").arg(interfaceIndex));
        return false;
    }
    checkPause(now);
    lastReportNs = now;
    if (data.size() != TolmPacketBytes) {
        error(QStringLiteral("feature report of %1 bytes").arg(data.size()));
        return false;
    }
    if (byteAt(data, 0) != 0)
        error(QStringLiteral("report id %1").arg(byteAt(data, 0)));
    uint sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += byteAt(data, i);
    if (quint8((sum & 0xFF) ^ 0xAA) != byteAt(data, 8)) {
        error(QStringLiteral("check byte %1 of command %2").arg(hex(byteAt(data, 8)), hex(byteAt(data, 1))));
        return false;
    }
    const quint8 command = byteAt(data, 1);
    if (!pendingWrite.isEmpty()) {
        error(QStringLiteral("command %1 before the data of %2").arg(hex(command), hex(byteAt(pendingWrite, 1))));
        pendingWrite.clear();
    }
    {
        std::lock_guard<std::mutex> l(logMutex);
        if (refused.removeOne(command)) {
            // The pause a refused command needs is its own kind's, not the one before it.
            requiredPauseNs = command & 0x80 ? ReadPauseNs : WritePauseNs;
            return false;
        }
    }
    const CommandShape *shape = tolmShapeOf(command);
    if (!shape) {
        error(QStringLiteral("unknown command %1").arg(hex(command)));
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        const bool allowed = (shape->argumentMask >> i) & 1;
        if (2 + i == 4 && shape->fixedByte4 >= 0) {
            if (byteAt(data, 4) != shape->fixedByte4)
                error(QStringLiteral("command %1 byte 4 is %2").arg(hex(command), hex(byteAt(data, 4))));
        } else if (!allowed && byteAt(data, 2 + i) != 0) {
            error(QStringLiteral("command %1 byte %2 is %3").arg(hex(command)).arg(2 + i).arg(hex(byteAt(data, 2 + i))));
        }
    }
    const quint8 p = byteAt(data, 2);
    const bool profiled = command == 0x05 || command == 0x06 || command == 0x07 || command == 0x0D || command == 0x0E
        || command == 0x85 || command == 0x86 || command == 0x87 || command == 0x8D || command == 0x8E || command == 0x01;
    if (profiled && p >= Profiles) {
        error(QStringLiteral("command %1 for profile %2").arg(hex(command)).arg(p));
        return false;
    }
    if ((command == 0x10 || command == 0x90) && byteAt(data, 3) >= macroBlockCount()) {
        error(QStringLiteral("macro block %1").arg(byteAt(data, 3)));
        return false;
    }

    lastRequest = data;
    if (command & 0x80) {
        requiredPauseNs = ReadPauseNs;
        return true;
    }
    requiredPauseNs = WritePauseNs;
    switch (command) {
    case 0x01: active = p; break;
    case 0x02: options = data.mid(2, 3); break;
    case 0x05: profiles[p].value05 = byteAt(data, 3); break;
    case 0x06: profiles[p].value06 = byteAt(data, 4); break;
    case 0x07:
        profiles[p].ledMode = byteAt(data, 4);
        profiles[p].ledOption = byteAt(data, 5);
        break;
    case 0x08: mode = p; break;
    case 0x0A: {
        std::lock_guard<std::mutex> l(logMutex);
        controls.append(data.mid(2, 6));
        break;
    }
    case 0x11:
        for (int u = 0; u < 256; ++u)
            travel[u] = char(u >= 4 && u <= 0x65 ? 40 : 0);
        break;
    default:
        break;
    }
    if (shape->dataBytes > 0) {
        pendingWrite = data;
        expectBytes = shape->dataBytes;
        received.clear();
    }
    return true;
}

QByteArray SimTolm::reply(quint8 command, const QByteArray &request) const
{
    QByteArray r(TolmPacketBytes, '\0');
    r[1] = char(command);
    const quint8 p = qMin<quint8>(byteAt(request, 2), Profiles - 1);
    switch (command) {
    case 0x80:
        r[2] = char(versionMajor);
        r[3] = char(versionMinor);
        break;
    case 0x81: r[2] = char(active); break;
    case 0x82: r.replace(2, 3, options); break;
    case 0x85: r[3] = char(profiles[p].value05); break;
    case 0x86: r[3] = char(profiles[p].value06); break;
    case 0x87:
        r[4] = char(profiles[p].ledMode);
        r[5] = char(profiles[p].ledOption);
        break;
    case 0x88: r[2] = char(mode); break;
    case 0x93: {
        const int count = pressCounts[byteAt(request, 3)];
        r[4] = char(count);
        r[5] = char(count >> 8);
        r[6] = char(count >> 16);
        break;
    }
    case 0x94: r.replace(3, 5, counterBytes); break;
    default: break;
    }
    return r;
}

std::optional<QByteArray> SimTolm::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    const qint64 now = protocol.elapsedNs();
    logReport(SimReport::FeatureGet, interfaceIndex, QByteArray(1, char(reportId)));
    if (interfaceIndex != CommandInterface) {
        error(QStringLiteral("reply asked on interface %1").arg(interfaceIndex));
        return std::nullopt;
    }
    checkPause(now);
    lastReportNs = now;
    requiredPauseNs = 0;
    if (reportId != 0)
        error(QStringLiteral("reply asked with report id %1").arg(reportId));
    if (length < TolmPacketBytes)
        error(QStringLiteral("reply buffer of %1 bytes").arg(length));
    const quint8 command = byteAt(lastRequest, 1);
    if (lastRequest.isEmpty() || !(command & 0x80)) {
        error(QStringLiteral("reply asked without a read command"));
        return std::nullopt;
    }
    const QByteArray request = lastRequest;
    lastRequest.clear();
    answerRead(command, request);
    return reply(command, request);
}

void SimTolm::answerRead(quint8 command, const QByteArray &request)
{
    const quint8 p = qMin<quint8>(byteAt(request, 2), Profiles - 1);
    switch (command) {
    case 0x8B: queueData(command, colourBlock); break;
    case 0x8C: queueData(command, keys); break;
    case 0x8D: queueData(command, profiles[p].defineKeys); break;
    case 0x8E: queueData(command, profiles[p].profileKeys); break;
    case 0x90: queueData(command, macros[qMin<int>(byteAt(request, 3), MacroBlocks - 1)]); break;
    case 0x91: queueData(command, travel); break;
    case 0x92: queueData(command, stats); break;
    default: break;
    }
}

void SimTolm::onRead(int interfaceIndex, int maxLength, int)
{
    if (interfaceIndex != CommandInterface)
        return;
    // Data comes in 64-byte chunks, and each chunk read wants 2 ms before the next read or report.
    const qint64 now = protocol.elapsedNs();
    if (maxLength != ChunkBytes)
        error(QStringLiteral("chunk read of %1 bytes, %2 asked").arg(maxLength).arg(ChunkBytes));
    checkPause(now);
    // A read that finds no chunk (the end of a broken block) takes nothing and asks no pause.
    if (chunksQueued == 0)
        return;
    --chunksQueued;
    lastReportNs = now;
    requiredPauseNs = ReadPauseNs;
}

void SimTolm::queueData(quint8 command, const QByteArray &data)
{
    int drop = -1;
    {
        std::lock_guard<std::mutex> l(logMutex);
        if (dropped.contains(command))
            drop = dropped.take(command);
    }
    for (int offset = 0, chunk = 0; offset < data.size(); offset += ChunkBytes, ++chunk) {
        if (chunk == drop)
            continue;
        queueInput(CommandInterface, data.mid(offset, ChunkBytes).leftJustified(ChunkBytes, '\0'));
        ++chunksQueued;
    }
}

bool SimTolm::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    logReport(SimReport::Output, interfaceIndex, data);
    if (interfaceIndex != CommandInterface || interfaces().size() != 3) {
        error(QStringLiteral("output report on interface %1").arg(interfaceIndex));
        return false;
    }
    checkPause(now);
    lastReportNs = now;
    requiredPauseNs = WritePauseNs;
    if (pendingWrite.isEmpty()) {
        error(QStringLiteral("output report without a block command"));
        return false;
    }
    if (data.size() != TolmOutputBytes || byteAt(data, 0) != 0) {
        error(QStringLiteral("output report of %1 bytes, report id %2").arg(data.size()).arg(byteAt(data, 0)));
        pendingWrite.clear();
        return false;
    }
    received += data.mid(1);
    if (received.size() >= expectBytes) {
        if (received.mid(expectBytes).count('\0') != received.size() - expectBytes)
            error(QStringLiteral("block of %1 carries bytes past its end").arg(hex(byteAt(pendingWrite, 1))));
        finishWrite();
    }
    return true;
}

void SimTolm::finishWrite()
{
    const quint8 command = byteAt(pendingWrite, 1);
    const quint8 p = qMin<quint8>(byteAt(pendingWrite, 2), Profiles - 1);
    const QByteArray block = received.left(expectBytes);
    switch (command) {
    case 0x0B: colourBlock = block; break;
    case 0x0C: keys = block; break;
    case 0x0D: profiles[p].defineKeys = block; break;
    case 0x0E: profiles[p].profileKeys = block; break;
    case 0x10: macros[qMin<int>(byteAt(pendingWrite, 3), MacroBlocks - 1)] = block; break;
    case 0x12: stats = block; break;
    default: break;
    }
    pendingWrite.clear();
    received.clear();
}

SimMemory SimTolm::saveMemory() const
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p) {
        const Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        m[at + QStringLiteral("values")] = simMemoryFields({pr.value05, pr.value06, pr.ledMode, pr.ledOption});
        m[at + QStringLiteral("defineKeys")] = pr.defineKeys;
        m[at + QStringLiteral("profileKeys")] = pr.profileKeys;
    }
    m[QStringLiteral("active")] = QByteArray(1, char(active));
    m[QStringLiteral("mode")] = QByteArray(1, char(mode));
    m[QStringLiteral("firmware")] = simMemoryFields({versionMajor, versionMinor});
    m[QStringLiteral("options")] = options;
    m[QStringLiteral("colours")] = colourBlock;
    m[QStringLiteral("keys")] = keys;
    m[QStringLiteral("travel")] = travel;
    m[QStringLiteral("statistics")] = stats;
    m[QStringLiteral("counter")] = counterBytes;
    m[QStringLiteral("presses")] = simMemoryNumbers(pressCounts);
    m[QStringLiteral("macros")] = simMemoryJoin(macros);
    return m;
}

bool SimTolm::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        r.fields(at + QStringLiteral("values"), {&pr.value05, &pr.value06, &pr.ledMode, &pr.ledOption});
        r.bytes(at + QStringLiteral("defineKeys"), pr.defineKeys, 128);
        r.bytes(at + QStringLiteral("profileKeys"), pr.profileKeys, 256);
    }
    r.number(QStringLiteral("active"), active, 0, Profiles - 1);
    r.number(QStringLiteral("mode"), mode, 0, 0xFF);
    r.fields(QStringLiteral("firmware"), {&versionMajor, &versionMinor});
    r.bytes(QStringLiteral("options"), options, 3);
    r.bytes(QStringLiteral("colours"), colourBlock, 30);
    r.bytes(QStringLiteral("keys"), keys, 640);
    r.bytes(QStringLiteral("travel"), travel, 256);
    r.bytes(QStringLiteral("statistics"), stats, 64);
    r.bytes(QStringLiteral("counter"), counterBytes, 5);
    QByteArray presses;
    r.bytes(QStringLiteral("presses"), presses, qsizetype(pressCounts.size()) * 4);
    r.blocks(QStringLiteral("macros"), macros, 128);
    if (!r.ok())
        return false;
    for (size_t u = 0; u < pressCounts.size(); ++u)
        pressCounts[u] = int(qFromLittleEndian<qint32>(presses.constData() + u * 4));
    return true;
}
