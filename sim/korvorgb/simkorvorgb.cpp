#include "sim/korvorgb/simkorvorgb.h"

#include <atomic>

namespace {

std::atomic<int> rgbSerial{1};

constexpr quint16 VendorId = 0x1B80;
constexpr int PacketBytes = 9;
constexpr int OutputBytes = 65;
constexpr int HalfBytes = 64;
constexpr qint64 Ms = 1000000;
constexpr qint64 QueryPauseNs = 32 * Ms;
constexpr qint64 RgbBlockPauseNs = 11 * Ms;

// What each command may carry in bytes 2..7: the range of byte 2 (0 0: must be zero), the
// fixed value of byte 3 (-1: an argument or zero by the mask), which of bytes 3..7 may be set.
struct RgbShape
{
    quint8 command;
    int low2, high2;
    int fixed3;
    quint8 freeMask; // bit i: byte 3 + i may be non-zero
};

constexpr RgbShape RgbShapes[] = {
    {0x80, 0, 0, -1, 0x00},  {0x81, 0, 255, -1, 0x00}, {0x01, 0, 255, -1, 0x00}, {0x82, 0, 0, -1, 0x00},
    {0x02, 1, 5, -1, 0x00},  {0x03, 1, 5, -1, 0x01},   {0x84, 1, 5, -1, 0x00},   {0x04, 1, 5, -1, 0x01},
    {0x09, 0, 255, -1, 0x0F}, {0x0C, 1, 5, 0x80, 0x00}, {0x8C, 1, 5, 0, 0x00},    {0x0D, 1, 5, 0x80, 0x00},
    {0x8D, 1, 5, 0, 0x00},   {0x0F, 1, 40, 0x80, 0x00}, {0x8F, 1, 40, 0x80, 0x00},
};

const RgbShape *rgbShapeOf(quint8 command)
{
    for (const RgbShape &s : RgbShapes) {
        if (s.command == command)
            return &s;
    }
    return nullptr;
}

quint8 rgbAt(const QByteArray &data, int i)
{
    return i >= 0 && i < data.size() ? quint8(data.at(i)) : 0;
}

QString hex(quint8 v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

bool isQuery(quint8 command)
{
    return command >= 0x80 && command <= 0x84;
}

QList<SimInterface> korvoInterfaces(quint16 productId)
{
    const QString base = QStringLiteral("simkorvorgb-%1-%2").arg(productId, 4, 16, QLatin1Char('0')).arg(rgbSerial++);
    return {
        {base + QStringLiteral("/cmd"), VendorId, productId, 1, 0xFF00, 0xFF00},
        {base + QStringLiteral("/evt"), VendorId, productId, 2, 0xFF01, 1},
        // The pointer itself, which the program must leave alone.
        {base + QStringLiteral("/mouse"), VendorId, productId, 0, 0x0001, 2},
    };
}

// The factory DPI stages as code and multiplier flag.
constexpr quint8 FactoryCodes[8][2] = {{31, 0}, {47, 0}, {111, 0}, {81, 1}, {107, 1}, {119, 1}, {15, 0}, {15, 0}};
constexpr quint8 FactoryKeys[8][4] = {
    {0x01, 0x00, 0xF0, 0x00}, {0x01, 0x00, 0xF1, 0x00}, {0x01, 0x00, 0xF2, 0x00}, {0x01, 0x00, 0xF4, 0x00},
    {0x01, 0x00, 0xF3, 0x00}, {0x07, 0x00, 0x02, 0x00}, {0x07, 0x00, 0x03, 0x00}, {0x07, 0x00, 0x01, 0x00},
};

} // namespace

SimKorvoRGB::SimKorvoRGB(quint16 productId) : SimDevice(korvoInterfaces(productId)), pid(productId)
{
    loadFactoryState();
}

void SimKorvoRGB::loadFactoryState()
{
    for (int p = 0; p < Profiles; ++p) {
        ProfileState &s = profiles[size_t(p)];
        QByteArray &l = s.lighting;
        // Bytes the program never looks at carry a pattern, so a block sent back unchanged shows.
        for (int i = 0; i < BlockBytes; ++i)
            l[i] = char((i * 7 + p) & 0xFF);
        l[0] = char(0x2C);
        l[1] = char(p + 1);
        l[2] = char(0x32);
        l[3] = char(0x05);
        l[4] = 0;
        for (int c = 0; c < 13; ++c) {
            l[5 + 3 * c] = char(0x10 * p + c);
            l[6 + 3 * c] = char(0x80 + c);
            l[7 + 3 * c] = char(0xF0 - c);
        }
        l[71] = 0x01;
        l[72] = 0x05;
        l[73] = 0x03;
        for (int st = 0; st < 8; ++st) {
            l[84 + st] = char(FactoryCodes[st][0]);
            l[92 + st] = char(FactoryCodes[st][1]);
        }
        QByteArray &k = s.keys;
        k.fill('\0');
        for (int key = 0; key < 8; ++key) {
            for (int i = 0; i < 4; ++i)
                k[key * 4 + i] = char(FactoryKeys[key][i]);
        }
        k.replace(56, 8, QByteArray::fromHex("0400010004000200"));
        s.stage = 1;
        s.polling = 1;
    }
    for (QByteArray &m : macros)
        m = QByteArray(BlockBytes, '\0');
}

void SimKorvoRGB::setFirmwareVersion(quint8 maj, quint8 min)
{
    major = maj;
    minor = min;
}

void SimKorvoRGB::answerProfileByte(quint8 value, int times)
{
    forcedProfiles = QList<quint8>(times, value);
}

QByteArray SimKorvoRGB::lightingBlock(int p) const
{
    return p >= 0 && p < Profiles ? profiles[size_t(p)].lighting : QByteArray();
}

void SimKorvoRGB::setLightingBlock(int p, const QByteArray &block)
{
    if (p >= 0 && p < Profiles)
        profiles[size_t(p)].lighting = block.left(BlockBytes).leftJustified(BlockBytes, '\0');
}

QByteArray SimKorvoRGB::keyBlock(int p) const
{
    return p >= 0 && p < Profiles ? profiles[size_t(p)].keys : QByteArray();
}

void SimKorvoRGB::setKeyBlock(int p, const QByteArray &block)
{
    if (p >= 0 && p < Profiles)
        profiles[size_t(p)].keys = block.left(BlockBytes).leftJustified(BlockBytes, '\0');
}

quint32 SimKorvoRGB::keyEntry(int p, int k) const
{
    const QByteArray b = keyBlock(p);
    return quint32(rgbAt(b, 4 * k)) << 24 | quint32(rgbAt(b, 4 * k + 1)) << 16 | quint32(rgbAt(b, 4 * k + 2)) << 8
        | quint32(rgbAt(b, 4 * k + 3));
}

void SimKorvoRGB::setKeyEntry(int p, int k, quint32 value)
{
    if (p < 0 || p >= Profiles || k < 0 || k >= 32)
        return;
    for (int i = 0; i < 4; ++i)
        profiles[size_t(p)].keys[4 * k + i] = char(value >> (24 - 8 * i));
}

QByteArray SimKorvoRGB::macroBlock(int block) const
{
    return block >= 1 && block <= MacroBlocks ? macros[size_t(block - 1)] : QByteArray();
}

void SimKorvoRGB::setMacroBlock(int block, const QByteArray &data)
{
    if (block >= 1 && block <= MacroBlocks)
        macros[size_t(block - 1)] = data.left(BlockBytes).leftJustified(BlockBytes, '\0');
}

int SimKorvoRGB::dpiStage(int p) const
{
    return p >= 0 && p < Profiles ? profiles[size_t(p)].stage : -1;
}

void SimKorvoRGB::setDpiStage(int p, int stage)
{
    if (p >= 0 && p < Profiles)
        profiles[size_t(p)].stage = stage;
}

int SimKorvoRGB::pollingValue(int p) const
{
    return p >= 0 && p < Profiles ? profiles[size_t(p)].polling : -1;
}

QList<QByteArray> SimKorvoRGB::ledNotices() const
{
    std::lock_guard<std::mutex> l(stateMutex);
    return notices;
}

void SimKorvoRGB::dropHalf(quint8 readCommand)
{
    std::lock_guard<std::mutex> l(stateMutex);
    dropped.append(readCommand);
}

void SimKorvoRGB::sendEvent(quint8 code, quint8 a, quint8 b)
{
    sendRawEvent(QByteArray::fromRawData("\x06", 1) + char(code) + char(a) + char(b));
}

void SimKorvoRGB::sendRawEvent(const QByteArray &report)
{
    queueInput(EventInterface, report);
}

QList<SimKorvoRGB::TimedReport> SimKorvoRGB::timedLog() const
{
    return protocol.reports();
}

QList<QByteArray> SimKorvoRGB::commands() const
{
    return protocol.featureReports(CommandInterface);
}

QList<quint8> SimKorvoRGB::commandCodes() const
{
    QList<quint8> codes;
    for (const QByteArray &c : commands())
        codes.append(rgbAt(c, 1));
    return codes;
}

QList<SimKorvoRGB::WrittenBlock> SimKorvoRGB::writtenBlocks() const
{
    std::lock_guard<std::mutex> l(stateMutex);
    return written;
}

void SimKorvoRGB::clearLog()
{
    protocol.clear();
    std::lock_guard<std::mutex> l(stateMutex);
    notices.clear();
    written.clear();
}

QStringList SimKorvoRGB::protocolErrors() const
{
    return protocol.errors();
}

void SimKorvoRGB::error(const QString &text)
{
    protocol.error(text);
}

void SimKorvoRGB::checkPause(qint64 now)
{
    if (lastReportNs >= 0 && now - lastReportNs < requiredPauseNs)
        error(QStringLiteral("pause of %1 us %2, %3 us needed")
                  .arg((now - lastReportNs) / 1000)
                  .arg(pauseReason)
                  .arg(requiredPauseNs / 1000));
}

bool SimKorvoRGB::checkShape(const QByteArray &data)
{
    const quint8 command = rgbAt(data, 1);
    const RgbShape *shape = rgbShapeOf(command);
    if (!shape) {
        error(QStringLiteral("unknown command %1").arg(hex(command)));
        return false;
    }
    const int b2 = rgbAt(data, 2);
    if (b2 < shape->low2 || b2 > shape->high2) {
        error(QStringLiteral("command %1 byte 2 is %2").arg(hex(command), hex(quint8(b2))));
        return false;
    }
    for (int i = 3; i <= 7; ++i) {
        if (i == 3 && shape->fixed3 >= 0) {
            if (rgbAt(data, 3) != shape->fixed3) {
                error(QStringLiteral("command %1 byte 3 is %2").arg(hex(command), hex(rgbAt(data, 3))));
                return false;
            }
        } else if (!((shape->freeMask >> (i - 3)) & 1) && rgbAt(data, i) != 0) {
            error(QStringLiteral("command %1 byte %2 is %3").arg(hex(command)).arg(i).arg(hex(rgbAt(data, i))));
            return false;
        }
    }
    if (command == 0x03 && rgbAt(data, 3) != 1 && rgbAt(data, 3) != 2 && rgbAt(data, 3) != 4 && rgbAt(data, 3) != 8) {
        error(QStringLiteral("polling rate value %1").arg(rgbAt(data, 3)));
        return false;
    }
    if (command == 0x04 && (rgbAt(data, 3) < 1 || rgbAt(data, 3) > 8)) {
        error(QStringLiteral("DPI stage %1").arg(rgbAt(data, 3)));
        return false;
    }
    return true;
}

bool SimKorvoRGB::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureSet, interfaceIndex, data);
    if (interfaceIndex != CommandInterface) {
        error(QStringLiteral("feature report on interface %1").arg(interfaceIndex));
        return false;
    }
    checkPause(now);
    lastReportNs = now;
    requiredPauseNs = 0;
    if (data.size() != PacketBytes) {
        error(QStringLiteral("feature report of %1 bytes").arg(data.size()));
        return false;
    }
    if (rgbAt(data, 0) != 0)
        error(QStringLiteral("report id %1").arg(rgbAt(data, 0)));
    uint sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += rgbAt(data, i);
    if (quint8(0xFF - (sum & 0xFF)) != rgbAt(data, 8)) {
        error(QStringLiteral("check byte %1 of command %2").arg(hex(rgbAt(data, 8)), hex(rgbAt(data, 1))));
        return false;
    }
    const quint8 command = rgbAt(data, 1);
    if (!pendingRead.isEmpty())
        error(QStringLiteral("command %1 before the reply of %2").arg(hex(command), hex(rgbAt(pendingRead, 1))));
    if (!pendingWrite.isEmpty())
        error(QStringLiteral("command %1 before the data of %2").arg(hex(command), hex(rgbAt(pendingWrite, 1))));
    if (chunksDue > 0)
        error(QStringLiteral("command %1 before the block was read").arg(hex(command)));
    pendingRead.clear();
    pendingWrite.clear();
    chunksDue = 0;
    if (!checkShape(data))
        return false;

    const quint8 p = quint8(rgbAt(data, 2) - 1);
    if (command & 0x80) {
        pendingRead = data;
        requiredPauseNs = isQuery(command) ? QueryPauseNs : command == 0x8C ? RgbBlockPauseNs : 0;
        pauseReason = QStringLiteral("before the reply of %1").arg(hex(command));
        return true;
    }
    switch (command) {
    case 0x01: flagByte = rgbAt(data, 2); break;
    case 0x02: profile = rgbAt(data, 2); break;
    case 0x03: profiles[p].polling = rgbAt(data, 3); break;
    case 0x04: profiles[p].stage = rgbAt(data, 3) - 1; break;
    case 0x09: {
        std::lock_guard<std::mutex> l(stateMutex);
        notices.append(data.mid(2, 5));
        break;
    }
    case 0x0C:
    case 0x0D:
    case 0x0F:
        pendingWrite = data;
        received.clear();
        requiredPauseNs = RgbBlockPauseNs;
        pauseReason = QStringLiteral("before the data of %1").arg(hex(command));
        break;
    default: break;
    }
    return true;
}

QByteArray SimKorvoRGB::blockOf(quint8 command, quint8 argument) const
{
    const int p = argument - 1;
    switch (command) {
    case 0x8C: return profiles[size_t(p)].lighting;
    case 0x8D: return profiles[size_t(p)].keys;
    default: return macros[size_t(argument - 1)];
    }
}

std::optional<QByteArray> SimKorvoRGB::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::FeatureGet, interfaceIndex, QByteArray(1, char(reportId)));
    if (interfaceIndex != CommandInterface || reportId != 0 || length != PacketBytes) {
        error(QStringLiteral("reply asked on interface %1, report id %2, %3 bytes").arg(interfaceIndex).arg(reportId).arg(length));
        return std::nullopt;
    }
    checkPause(now);
    lastReportNs = now;
    if (pendingRead.isEmpty()) {
        error(QStringLiteral("reply asked without a read command"));
        return std::nullopt;
    }
    const quint8 command = rgbAt(pendingRead, 1);
    const quint8 argument = rgbAt(pendingRead, 2);
    QByteArray r(PacketBytes, '\0');
    r[1] = char(command);
    switch (command) {
    case 0x80:
        r[2] = char(major);
        r[3] = char(minor);
        break;
    case 0x81: r[2] = char(flagByte); break;
    case 0x82:
        r[2] = char(forcedProfiles.isEmpty() ? profile : forcedProfiles.takeFirst());
        break;
    case 0x84:
        r[2] = char(argument);
        r[3] = char(profiles[size_t(argument - 1)].stage + 1);
        break;
    default: {
        QByteArray block = blockOf(command, argument);
        {
            std::lock_guard<std::mutex> l(stateMutex);
            if (dropped.removeOne(command))
                block = block.left(HalfBytes);
        }
        // A mouse that gives no input reports has no halves waiting to be read.
        if (!readsFailing()) {
            for (int o = 0; o < block.size(); o += HalfBytes)
                queueInput(CommandInterface, block.mid(o, HalfBytes));
            chunksDue = int(block.size() / HalfBytes);
        }
        break;
    }
    }
    pendingRead.clear();
    requiredPauseNs = isQuery(command) ? QueryPauseNs : RgbBlockPauseNs;
    pauseReason = QStringLiteral("after the reply of %1").arg(hex(command));
    return r;
}

void SimKorvoRGB::onRead(int interfaceIndex, int maxLength, int)
{
    if (interfaceIndex != CommandInterface || chunksDue <= 0)
        return;
    if (maxLength < HalfBytes)
        error(QStringLiteral("block read of %1 bytes").arg(maxLength));
    --chunksDue;
    lastReportNs = protocol.elapsedNs();
    requiredPauseNs = RgbBlockPauseNs;
    pauseReason = QStringLiteral("after a block read");
}

bool SimKorvoRGB::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    const qint64 now = protocol.elapsedNs();
    protocol.record(SimReport::Output, interfaceIndex, data);
    if (interfaceIndex != CommandInterface) {
        error(QStringLiteral("output report on interface %1").arg(interfaceIndex));
        return false;
    }
    checkPause(now);
    lastReportNs = now;
    requiredPauseNs = RgbBlockPauseNs;
    pauseReason = QStringLiteral("after block data");
    if (pendingWrite.isEmpty()) {
        error(QStringLiteral("block data without a block command"));
        return false;
    }
    if (data.size() != OutputBytes || rgbAt(data, 0) != 0) {
        error(QStringLiteral("block report of %1 bytes, report id %2").arg(data.size()).arg(rgbAt(data, 0)));
        return false;
    }
    received += data.mid(1);
    if (received.size() >= BlockBytes)
        applyWrite();
    return true;
}

void SimKorvoRGB::applyWrite()
{
    const quint8 command = rgbAt(pendingWrite, 1);
    const quint8 argument = rgbAt(pendingWrite, 2);
    const QByteArray block = received.left(BlockBytes);
    switch (command) {
    case 0x0C: profiles[size_t(argument - 1)].lighting = block; break;
    case 0x0D:
        if (block.mid(56, 8) != QByteArray::fromHex("0400010004000200") || block.mid(64) != QByteArray(64, '\0'))
            error(QStringLiteral("key block of profile %1 without its fixed entries").arg(argument));
        profiles[size_t(argument - 1)].keys = block;
        break;
    default: macros[size_t(argument - 1)] = block; break;
    }
    {
        std::lock_guard<std::mutex> l(stateMutex);
        written.append({pendingWrite, block});
    }
    pendingWrite.clear();
    received.clear();
}

SimMemory SimKorvoRGB::saveMemory() const
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p) {
        const ProfileState &st = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        m[at + QStringLiteral("lighting")] = st.lighting;
        m[at + QStringLiteral("keys")] = st.keys;
        m[at + QStringLiteral("stage")] = simMemoryNumber(st.stage);
        m[at + QStringLiteral("polling")] = simMemoryNumber(st.polling);
    }
    m[QStringLiteral("macros")] = simMemoryJoin(macros);
    m[QStringLiteral("profile")] = QByteArray(1, char(profile));
    m[QStringLiteral("flags")] = QByteArray(1, char(flagByte));
    m[QStringLiteral("firmware")] = simMemoryFields({major, minor});
    return m;
}

bool SimKorvoRGB::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p) {
        ProfileState &st = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        r.bytes(at + QStringLiteral("lighting"), st.lighting, BlockBytes);
        r.bytes(at + QStringLiteral("keys"), st.keys, BlockBytes);
        r.number(at + QStringLiteral("stage"), st.stage, 0, 0xFF);
        r.number(at + QStringLiteral("polling"), st.polling, 0, 0xFF);
    }
    r.blocks(QStringLiteral("macros"), macros, BlockBytes);
    r.number(QStringLiteral("profile"), profile, 0, 0xFF);
    r.number(QStringLiteral("flags"), flagByte, 0, 0xFF);
    r.fields(QStringLiteral("firmware"), {&major, &minor});
    return r.ok();
}
