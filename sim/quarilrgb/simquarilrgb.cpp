#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/simreportbytes.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <utility>

namespace {

std::atomic<int> nextQuarilSerial{1};

constexpr quint16 QuarilVendorId = 0x1B80;
constexpr int QuarilPacketBytes = 9;
constexpr int QuarilOutputBytes = 65;
constexpr int QuarilChunkBytes = 64;
constexpr qint64 CommandPauseNs = 32000000;
constexpr qint64 ChunkPauseNs = 2000000;
constexpr qint64 DataEndPauseNs = 32000000;

// The keyboard's own key table as delivered: usages of its 126 key positions (type-0 keys).
const char FactoryUsages[] =
    "e0e1392b3529001d04141e64e21b161a1f3a91060708203b00190915213c2c05"
    "0a17223d00110b1c233e00100d18243f90360e0c2540e6370f122641e3383313"
    "27426500342f2d4300e500302e44e42828312a455000004c49465152004d4a47"
    "4f00004e4b4862595c5f5300005a5d605400635b5e6155005800570056000000";

// What every command looks like: the argument bytes (2-7) it may carry, byte 4 of a block
// command, and the bytes of data that follow.
struct QuarilShape
{
    quint8 command;
    quint8 argumentMask; // bit i: byte 2 + i may be non-zero
    int fixedByte4;      // -1: none
    int dataBytes;
};

constexpr QuarilShape QuarilShapes[] = {
    {0x80, 0x00, -1, 0},  {0x82, 0x00, -1, 0},    {0x02, 0x01, -1, 0},    {0x83, 0x00, -1, 0},
    {0x03, 0x0F, -1, 0},  {0x88, 0x00, -1, 0},    {0x08, 0x3E, -1, 0},    {0x94, 0x00, -1, 0},
    {0x14, 0x1C, -1, 0},  {0x8D, 0x01, 0, 512},   {0x0D, 0x01, 8, 512},   {0x91, 0x02, 0, 192},
    {0x11, 0x02, 3, 192}, {0x92, 0x02, 0, 512},   {0x12, 0x02, 8, 512},   {0x07, 0x03, -1, 0},
    {0x13, 0x01, -1, 0},
};

// Every packet looks its command up: by the code itself.
const QuarilShape *quarilShape(quint8 command)
{
    static const std::array<const QuarilShape *, 256> shapes = [] {
        std::array<const QuarilShape *, 256> byCode{};
        for (const QuarilShape &s : QuarilShapes)
            byCode[s.command] = &s;
        return byCode;
    }();
    return shapes[command];
}

using SimReportBytes::byteAt;

const QByteArray &emptyMacroBlock()
{
    static const QByteArray empty(SimQuarilRGB::MacroBlockBytes, '\0');
    return empty;
}

QString hex2(quint8 v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

QList<SimInterface> quarilInterfaces(quint16 productId, bool withCommand)
{
    // "simquarilrgb-<product id, 4 hex digits>-<serial>": each path made in one allocation.
    char base[48];
    const int n = std::snprintf(base, sizeof base, "simquarilrgb-%04x-%d", productId, nextQuarilSerial++);
    const auto path = [&](const char *tail) {
        QString p;
        p.reserve(n + 4);
        p.append(QLatin1String(base, n)).append(QLatin1String(tail));
        return p;
    };
    QList<SimInterface> list;
    list.reserve(3);
    if (withCommand)
        list.append({path("/cmd"), QuarilVendorId, productId, 1, 0xFF01, 1});
    list.append({path("/evt"), QuarilVendorId, productId, 2, 0xFF02, 1});
    // The keyboard's boot interface, which the program must leave alone.
    list.append({path("/kbd"), QuarilVendorId, productId, 0, 0x0001, 6});
    return list;
}

} // namespace

SimQuarilRGB::SimQuarilRGB(quint16 productId) : SimDevice(quarilInterfaces(productId, true))
{
    loadFactoryState();
}

SimQuarilRGB::SimQuarilRGB(quint16 productId, bool withCommandInterface)
    : SimDevice(quarilInterfaces(productId, withCommandInterface))
{
    loadFactoryState();
}

SimQuarilRGB *SimQuarilRGB::withoutCommandInterface()
{
    return new SimQuarilRGB(0xB500, false);
}

quint8 SimQuarilRGB::checkByteOf(const QByteArray &packet) const
{
    uint sum = 0;
    if (packet.size() > 7) {
        // Every packet checked: its bytes read straight.
        const auto *b = reinterpret_cast<const quint8 *>(packet.constData());
        for (int i = 1; i <= 7; ++i)
            sum += b[i];
    } else {
        for (int i = 1; i <= 7; ++i)
            sum += byteAt(packet, i);
    }
    return quint8(0xFF - (sum & 0xFF));
}

QByteArray SimQuarilRGB::factoryKeyTable()
{
    // Built once: every keyboard made starts with it in each profile.
    static const QByteArray factory = [] {
        const QByteArray usages = QByteArray::fromHex(QByteArray(FactoryUsages).replace(' ', ""));
        QByteArray table(TableBytes, '\0');
        for (int k = 0; k < 128 && k < usages.size(); ++k)
            table[k * 4 + 2] = usages.at(k);
        table[6 * 4] = 0x02;
        table[107 * 4] = 0x03;
        table[107 * 4 + 2] = char(0xEA);
        table[125 * 4] = 0x03;
        table[125 * 4 + 2] = char(0xE9);
        return table;
    }();
    return factory;
}

void SimQuarilRGB::loadFactoryState()
{
    // The delivered settings, shared by every keyboard made until it is sent its own.
    static const QByteArray factoryOptions = QByteArray::fromHex("01000000");
    static const QByteArray factoryModel = QByteArray::fromHex("08050301");
    static const QByteArray factoryRgb = QByteArray::fromHex("ff0000");
    static const QByteArray factoryOtf(2, '\0');
    optionBytes = factoryOptions;
    model = factoryModel;
    rgb = factoryRgb;
    otf = factoryOtf;
    // Every keyboard shares the delivered blocks until it is sent its own.
    static const std::array<QByteArray, Pictures> factoryPictures = [] {
        std::array<QByteArray, Pictures> made;
        for (int i = 0; i < Pictures; ++i) {
            QByteArray picture(TableBytes, '\0');
            char *bytes = picture.data();
            for (int k = 0; k < 126; ++k)
                bytes[k * 4 + 1 + i % 3] = char(0x40 + i * 0x20);
            made[size_t(i)] = picture;
        }
        return made;
    }();
    tables.fill(factoryKeyTable());
    macros.fill(emptyMacroBlock());
    pictures = factoryPictures;
}

void SimQuarilRGB::setFirmwareVersion(quint8 major, quint8 minor)
{
    versionMajor = major;
    versionMinor = minor;
}

void SimQuarilRGB::setOptions(const QByteArray &four)
{
    optionBytes = four.left(4).leftJustified(4, '\0');
}

QByteArray SimQuarilRGB::keyTable(int p) const
{
    return p >= 0 && p < Profiles ? tables[size_t(p)] : QByteArray();
}

void SimQuarilRGB::setKeyTable(int p, const QByteArray &table)
{
    if (p >= 0 && p < Profiles)
        tables[size_t(p)] = table.left(TableBytes).leftJustified(TableBytes, '\0');
}

quint32 SimQuarilRGB::keyEntry(int p, int key) const
{
    const QByteArray t = keyTable(p);
    const int o = key * 4;
    return quint32(byteAt(t, o)) << 24 | quint32(byteAt(t, o + 1)) << 16 | quint32(byteAt(t, o + 2)) << 8
        | byteAt(t, o + 3);
}

void SimQuarilRGB::setKeyEntry(int p, int key, quint32 value)
{
    if (p < 0 || p >= Profiles || key < 0 || key >= 128)
        return;
    for (int i = 0; i < 4; ++i)
        tables[size_t(p)][key * 4 + i] = char(value >> (24 - 8 * i));
}

QByteArray SimQuarilRGB::macroBlock(int block) const
{
    return block >= 0 && block < MacroBlocks ? macros[size_t(block)] : QByteArray();
}

void SimQuarilRGB::setMacroBlock(int block, const QByteArray &bytes)
{
    if (block >= 0 && block < MacroBlocks)
        macros[size_t(block)] = bytes.left(MacroBlockBytes).leftJustified(MacroBlockBytes, '\0');
}

QByteArray SimQuarilRGB::picture(int index) const
{
    return index >= 0 && index < Pictures ? pictures[size_t(index)] : QByteArray();
}

void SimQuarilRGB::refuseCommand(quint8 command)
{
    std::lock_guard<std::mutex> l(controlMutex);
    ++refused[command];
}

void SimQuarilRGB::failMacroBlockReads(int block)
{
    std::lock_guard<std::mutex> l(controlMutex);
    failingBlocks.append(block);
}

void SimQuarilRGB::dropChunk(quint8 readCommand, int chunk)
{
    std::lock_guard<std::mutex> l(controlMutex);
    dropped[readCommand] = chunk;
}

void SimQuarilRGB::sendEvent(const QByteArray &report)
{
    queueInput(hasCommandInterface() ? EventInterface : 0, report);
}

QList<QByteArray> SimQuarilRGB::commands() const
{
    return protocol.featureReports(CommandInterface);
}

QList<quint8> SimQuarilRGB::commandCodes() const
{
    // Straight from the log: the fuzz targets ask after every input that sent anything.
    const QList<TimedReport> log = protocol.reports();
    QList<quint8> codes;
    codes.reserve(log.size());
    for (const TimedReport &r : log) {
        if (r.kind == SimReport::FeatureSet && r.interfaceIndex == CommandInterface)
            codes.append(byteAt(r.data, 1));
    }
    return codes;
}

QList<QByteArray> SimQuarilRGB::outputReports() const
{
    QList<QByteArray> list;
    for (const TimedReport &r : protocol.reports()) {
        if (r.kind == SimReport::Output)
            list.append(r.data);
    }
    return list;
}

void SimQuarilRGB::clearLog()
{
    protocol.clear();
}

void SimQuarilRGB::paced(qint64 now, qint64 nextPauseNs)
{
    if (lastReportNs >= 0 && now - lastReportNs < requiredPauseNs)
        error(QStringLiteral("pause of %1 us, %2 us needed").arg((now - lastReportNs) / 1000).arg(requiredPauseNs / 1000));
    lastReportNs = now;
    requiredPauseNs = nextPauseNs;
}

bool SimQuarilRGB::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureSet, interfaceIndex, data, now);
    if (interfaceIndex != CommandInterface || !hasCommandInterface()) {
        error(QStringLiteral("feature report on interface %1").arg(interfaceIndex));
        return false;
    }
    paced(now, CommandPauseNs);
    if (data.size() != QuarilPacketBytes) {
        error(QStringLiteral("feature report of %1 bytes").arg(data.size()));
        return false;
    }
    // Nine bytes from here on.
    const auto *b = reinterpret_cast<const quint8 *>(data.constData());
    if (b[0] != 0)
        error(QStringLiteral("report id %1").arg(b[0]));
    const quint8 command = b[1];
    if (checkByteOf(data) != b[8]) {
        error(QStringLiteral("check byte %1 of command %2").arg(hex2(b[8]), hex2(command)));
        return false;
    }
    if (!pendingWrite.isEmpty()) {
        error(QStringLiteral("command %1 before the data of %2").arg(hex2(command), hex2(byteAt(pendingWrite, 1))));
        pendingWrite.clear();
    }
    if (readsLeft > 0) {
        error(QStringLiteral("command %1 before the data of the last read was taken").arg(hex2(command)));
        readsLeft = 0;
    }
    {
        std::lock_guard<std::mutex> l(controlMutex);
        if (refused[command] > 0) {
            --refused[command];
            return false;
        }
        if (command == 0x91 && failingBlocks.contains(b[3]))
            return false;
    }
    const QuarilShape *shape = quarilShape(command);
    if (!shape) {
        error(QStringLiteral("unknown command %1").arg(hex2(command)));
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (2 + i == 4 && shape->fixedByte4 >= 0) {
            if (b[4] != shape->fixedByte4)
                error(QStringLiteral("command %1 byte 4 is %2").arg(hex2(command), hex2(b[4])));
        } else if (!((shape->argumentMask >> i) & 1) && b[2 + i] != 0) {
            error(QStringLiteral("command %1 byte %2 is %3").arg(hex2(command)).arg(2 + i).arg(hex2(b[2 + i])));
        }
    }
    const quint8 b2 = b[2];
    const quint8 b3 = b[3];
    if ((command == 0x02 || command == 0x0D || command == 0x8D) && b2 >= Profiles) {
        error(QStringLiteral("command %1 for profile %2").arg(hex2(command)).arg(b2));
        return false;
    }
    if ((command == 0x11 || command == 0x91) && b3 >= MacroBlocks) {
        error(QStringLiteral("macro block %1").arg(b3));
        return false;
    }
    if ((command == 0x12 || command == 0x92) && b3 >= Pictures) {
        error(QStringLiteral("picture %1").arg(b3));
        return false;
    }
    if (command == 0x08 && b[6] != 1)
        error(QStringLiteral("LED model byte 6 is %1").arg(b[6]));
    if (command == 0x13 && b2 != 0xFF)
        error(QStringLiteral("reset with %1").arg(hex2(b2)));
    if (command == 0x07) {
        const bool known = (b[2] == 2 && (b[3] == 2 || b[3] == 1)) || (b[2] == 0 && b[3] == 0);
        if (!known)
            error(QStringLiteral("indication %1").arg(QString::fromLatin1(data.mid(2, 2).toHex())));
    }

    lastRequest = data;
    if (command & 0x80)
        return true;
    lastRequest.clear();
    switch (command) {
    case 0x02: active = b2; break;
    case 0x03: optionBytes = data.mid(2, 4); break;
    case 0x07: otf = data.mid(2, 2); break;
    case 0x08: model = QByteArray() + data.at(3) + data.at(4) + data.at(5) + data.at(7); break;
    case 0x14: rgb = data.mid(4, 3); break;
    case 0x13:
        // The keyboard empties its macro memory; its key tables and pictures stay as they are
        // until the program writes the defaults back.
        ++resetCount;
        macros.fill(emptyMacroBlock());
        active = 0;
        break;
    default: break;
    }
    if (shape->dataBytes > 0) {
        pendingWrite = data;
        expectBytes = shape->dataBytes;
        received.clear();
        // The block's reports in one allocation.
        received.reserve(expectBytes + QuarilChunkBytes);
    }
    return true;
}

QByteArray SimQuarilRGB::reply(quint8 command, const QByteArray &request) const
{
    // The keyboard echoes the request and fills in what it returns.
    QByteArray r(QuarilPacketBytes, '\0');
    char *out = r.data(); // r is not shared: written in place
    std::copy_n(request.constData(), qMin<qsizetype>(request.size(), QuarilPacketBytes), out);
    switch (command) {
    case 0x80:
        out[2] = char(versionMajor);
        out[3] = char(versionMinor);
        break;
    case 0x82: out[2] = char(active); break;
    case 0x83: r.replace(2, 4, optionBytes); break;
    case 0x88:
        out[3] = model.at(0);
        out[4] = model.at(1);
        out[5] = model.at(2);
        out[6] = 1;
        out[7] = model.at(3);
        break;
    case 0x94: r.replace(4, 3, rgb); break;
    default: break;
    }
    out = r.data();
    uint sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += quint8(out[i]);
    out[8] = char(0xFF - (sum & 0xFF));
    return r;
}

std::optional<QByteArray> SimQuarilRGB::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureGet, interfaceIndex, SimProtocolLog::oneByte(reportId), now);
    if (interfaceIndex != CommandInterface || !hasCommandInterface()) {
        error(QStringLiteral("reply asked on interface %1").arg(interfaceIndex));
        return std::nullopt;
    }
    paced(now, CommandPauseNs);
    if (reportId != 0)
        error(QStringLiteral("reply asked with report id %1").arg(reportId));
    if (length < QuarilPacketBytes)
        error(QStringLiteral("reply buffer of %1 bytes").arg(length));
    const quint8 command = byteAt(lastRequest, 1);
    if (lastRequest.isEmpty() || !(command & 0x80)) {
        error(QStringLiteral("reply asked without a read command"));
        return std::nullopt;
    }
    const QByteArray request = std::exchange(lastRequest, QByteArray());
    const quint8 p = qMin<quint8>(byteAt(request, 2), Profiles - 1);
    const quint8 n = byteAt(request, 3);
    switch (command) {
    case 0x8D: queueData(command, tables[p]); break;
    case 0x91: queueData(command, macros[qMin<int>(n, MacroBlocks - 1)]); break;
    case 0x92: queueData(command, pictures[qMin<int>(n, Pictures - 1)]); break;
    default: break;
    }
    return reply(command, request);
}

void SimQuarilRGB::queueData(quint8 command, const QByteArray &data)
{
    int drop = -1;
    {
        std::lock_guard<std::mutex> l(controlMutex);
        if (std::optional<int> &at = dropped[command]) {
            drop = *at;
            at.reset();
        }
    }
    readsLeft = int(data.size()) / QuarilChunkBytes;
    for (int offset = 0, chunk = 0; offset < data.size(); offset += QuarilChunkBytes, ++chunk) {
        if (chunk != drop)
            queueInput(CommandInterface, SimReportBytes::sharedSlice(data, offset, QuarilChunkBytes));
    }
}

void SimQuarilRGB::onRead(int interfaceIndex, int, int timeoutMs)
{
    if (interfaceIndex != CommandInterface || !hasCommandInterface())
        return;
    const qint64 now = protocol.elapsedNs();
    // A read that does not wait only empties what is left of a broken transfer.
    if (timeoutMs == 0)
        return;
    ++dataReadCount;
    if (readsLeft <= 0) {
        error(QStringLiteral("data read without a read command"));
        return;
    }
    if (timeoutMs < 0)
        error(QStringLiteral("data read that waits for ever"));
    --readsLeft;
    paced(now, readsLeft > 0 ? ChunkPauseNs : DataEndPauseNs);
}

bool SimQuarilRGB::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::Output, interfaceIndex, data, now);
    if (interfaceIndex != CommandInterface || !hasCommandInterface()) {
        error(QStringLiteral("output report on interface %1").arg(interfaceIndex));
        return false;
    }
    if (pendingWrite.isEmpty()) {
        paced(now, ChunkPauseNs);
        error(QStringLiteral("output report without a block command"));
        return false;
    }
    const bool last = received.size() + QuarilChunkBytes >= expectBytes;
    paced(now, last ? DataEndPauseNs : ChunkPauseNs);
    if (data.size() != QuarilOutputBytes || byteAt(data, 0) != 0) {
        error(QStringLiteral("output report of %1 bytes, report id %2").arg(data.size()).arg(byteAt(data, 0)));
        pendingWrite.clear();
        return false;
    }
    received.append(data.constData() + 1, data.size() - 1);
    if (received.size() >= expectBytes)
        finishWrite();
    return true;
}

void SimQuarilRGB::finishWrite()
{
    const quint8 command = byteAt(pendingWrite, 1);
    const quint8 p = qMin<quint8>(byteAt(pendingWrite, 2), Profiles - 1);
    const quint8 n = byteAt(pendingWrite, 3);
    received.truncate(expectBytes);
    const QByteArray block = std::exchange(received, QByteArray());
    switch (command) {
    case 0x0D: tables[p] = block; break;
    case 0x11: macros[qMin<int>(n, MacroBlocks - 1)] = block; break;
    case 0x12: pictures[qMin<int>(n, Pictures - 1)] = block; break;
    default: break;
    }
    pendingWrite.clear();
}

namespace {

// The kept fields hold a reference to what they were taken from, so an untouched field still
// shares its bytes: most are told apart without reading them.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

template<size_t N>
bool sameBytes(const std::array<QByteArray, N> &a, const std::array<QByteArray, N> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), [](const QByteArray &x, const QByteArray &y) { return sameBytes(x, y); });
}

} // namespace

SimQuarilRGB::MemoryFields SimQuarilRGB::memoryFields() const
{
    return {tables, pictures, macros, optionBytes, model, rgb, otf, active, versionMajor, versionMinor};
}

bool SimQuarilRGB::MemoryFields::operator==(const MemoryFields &o) const
{
    return active == o.active && versionMajor == o.versionMajor && versionMinor == o.versionMinor
        && sameBytes(optionBytes, o.optionBytes) && sameBytes(model, o.model) && sameBytes(rgb, o.rgb)
        && sameBytes(otf, o.otf) && sameBytes(tables, o.tables) && sameBytes(pictures, o.pictures)
        && sameBytes(macros, o.macros);
}

SimMemory SimQuarilRGB::saveMemory() const
{
    return saved.take(memoryFields(), &memoryOf);
}

SimMemory SimQuarilRGB::memoryOf(const MemoryFields &k)
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p)
        m[QStringLiteral("keys%1").arg(p)] = k.tables[size_t(p)];
    for (int i = 0; i < Pictures; ++i)
        m[QStringLiteral("picture%1").arg(i)] = k.pictures[size_t(i)];
    m[QStringLiteral("macros")] = simMemoryJoin(k.macros);
    m[QStringLiteral("active")] = QByteArray(1, char(k.active));
    m[QStringLiteral("options")] = k.optionBytes;
    m[QStringLiteral("model")] = k.model;
    m[QStringLiteral("rgb")] = k.rgb;
    m[QStringLiteral("otf")] = k.otf;
    m[QStringLiteral("firmware")] = simMemoryFields({k.versionMajor, k.versionMinor});
    return m;
}

bool SimQuarilRGB::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p)
        r.bytes(QStringLiteral("keys%1").arg(p), tables[size_t(p)], TableBytes);
    for (int i = 0; i < Pictures; ++i)
        r.bytes(QStringLiteral("picture%1").arg(i), pictures[size_t(i)], TableBytes);
    r.blocks(QStringLiteral("macros"), macros, MacroBlockBytes);
    r.number(QStringLiteral("active"), active, 0, Profiles - 1);
    r.bytes(QStringLiteral("options"), optionBytes, 4);
    r.bytes(QStringLiteral("model"), model, 4);
    r.bytes(QStringLiteral("rgb"), rgb, 3);
    r.bytes(QStringLiteral("otf"), otf, 2);
    r.fields(QStringLiteral("firmware"), {&versionMajor, &versionMinor});
    return r.ok();
}
