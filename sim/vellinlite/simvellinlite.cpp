#include "sim/vellinlite/simvellinlite.h"

#include "sim/simreportbytes.h"

#include <atomic>

namespace {

std::atomic<int> nextVellinSerial{1};

QList<SimInterface> vellinInterfaces(quint16 productId)
{
    const QString base =
        QStringLiteral("simvellinlite-%1-%2").arg(productId, 4, 16, QLatin1Char('0')).arg(nextVellinSerial++);
    return {
        {base + QStringLiteral("/cmd"), 0x1B80, productId, 0, 0xFF01, 1},
        {base + QStringLiteral("/evt"), 0x1B80, productId, 1, 0xFF00, 1},
    };
}

using SimReportBytes::byteAt;
using SimReportBytes::hex;


// Values the mouse takes; anything else it refuses.
bool isPollingValue(quint8 v) { return v == 8 || v == 4 || v == 2 || v == 1; }
bool isLiftOffValue(quint8 v)
{
    static constexpr quint8 values[] = {6, 8, 10, 12, 14, 16, 20, 24, 28, 31};
    return std::find(std::begin(values), std::end(values), v) != std::end(values);
}
bool isStraightPathValue(quint8 v) { return v == 0x06 || (v >= 0x87 && v <= 0x8F); }

const QByteArray VellinLedPatterns[] = {QByteArray::fromHex("ffd800faff00"), QByteArray::fromHex("ffd80005ff00"),
                                  QByteArray::fromHex("ffd800fa0100"), QByteArray::fromHex("000000010100")};

// The factory keys: Left, Right, Universal Scroll, Forward, Backward, DPI Cycle, two disabled
// keys, six empty entries and the two fixed ones.
const QByteArray VellinFactoryKeys = QByteArray::fromHex("0100f0000100f1000100f2000100f4000100f30007000300")
    + QByteArray(8 + 24, '\0') + QByteArray::fromHex("0400010004000200");

} // namespace

SimVellinLite::SimVellinLite(quint16 productId) : SimDevice(vellinInterfaces(productId))
{
    const QByteArray colours[] = {QByteArray::fromHex("ff0000"), QByteArray::fromHex("ff5500"),
                                  QByteArray::fromHex("00ff00"), QByteArray::fromHex("00ffa8"),
                                  QByteArray::fromHex("0042ff"), QByteArray::fromHex("9200ff")};
    for (int p = 0; p < Profiles; ++p) {
        profiles[size_t(p)].ledColor = colours[p];
        profiles[size_t(p)].keys = VellinFactoryKeys;
    }
    for (QByteArray &b : blocks)
        b = QByteArray(BlockSize, '\0');
}

void SimVellinLite::setMacroBlock(int index, const QByteArray &block)
{
    blocks[size_t(qBound(0, index, Blocks - 1))] = block.left(BlockSize).leftJustified(BlockSize, '\0');
}

void SimVellinLite::setFirmwareVersion(quint8 ma, quint8 mi)
{
    major = ma;
    minor = mi;
}

void SimVellinLite::setSensorFlags(quint8 f, quint8 s)
{
    flags = f;
    second = s;
}

void SimVellinLite::setReply(quint8 readCommand, const QByteArray &reply)
{
    replyOverrides.insert(readCommand, reply.left(9).leftJustified(9, '\0'));
}

void SimVellinLite::refuseReply(quint8 readCommand)
{
    refused.append(readCommand);
}

void SimVellinLite::clearReplies()
{
    replyOverrides.clear();
    refused.clear();
}

void SimVellinLite::sendEvent(quint8 b1, quint8 b2, quint8 b3)
{
    QByteArray report(4, '\0');
    report[0] = 6;
    report[1] = char(b1);
    report[2] = char(b2);
    report[3] = char(b3);
    queueInput(EventInterface, report);
}

QList<QByteArray> SimVellinLite::outputs() const
{
    QList<QByteArray> list;
    for (const TimedReport &r : protocol.reports()) {
        if (r.kind == SimReport::Output)
            list.append(r.data);
    }
    return list;
}

void SimVellinLite::clearLog()
{
    protocol.clear();
    clearReceived();
    replyCount = 0;
    readCount = 0;
}

bool SimVellinLite::checkZeros(const QByteArray &data, int from, const char *what)
{
    for (int i = from; i < data.size(); ++i) {
        if (data.at(i) != 0) {
            error(QStringLiteral("%1: byte %2 is %3, not 0").arg(QLatin1String(what)).arg(i).arg(hex(byteAt(data, i))));
            return false;
        }
    }
    return true;
}

bool SimVellinLite::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    protocol.record(SimReport::FeatureSet, interfaceIndex, data);
    if (!pacing.command(interfaceIndex == CommandInterface, data))
        return false;
    if (expect != Expect::Nothing) {
        error(QStringLiteral("command %1 before the data of the last one").arg(hex(byteAt(data, 1))));
        expect = Expect::Nothing;
    }
    pacing.received.clear();
    const quint8 command = byteAt(data, 1);
    const int p = byteAt(data, 2);
    auto profileOk = [&] {
        if (p < Profiles)
            return true;
        error(QStringLiteral("command %1 for profile %2").arg(hex(command)).arg(p));
        return false;
    };
    switch (command) {
    case 0x80:
    case 0x82:
    case 0x83:
        return checkZeros(data, 2, "read without arguments");
    case 0x02:
        if (!profileOk() || !checkZeros(data, 3, "profile select"))
            return false;
        active = quint8(p);
        return true;
    case 0x03:
        if (!checkZeros(data, 4, "sensor flags"))
            return false;
        flags = byteAt(data, 2);
        second = byteAt(data, 3);
        return true;
    case 0x01:
        if (!isPollingValue(byteAt(data, 2))) {
            error(QStringLiteral("polling rate value %1").arg(byteAt(data, 2)));
            return false;
        }
        rate = byteAt(data, 2);
        return checkZeros(data, 3, "polling rate");
    case 0x04:
        if (!isLiftOffValue(byteAt(data, 2))) {
            error(QStringLiteral("lift-off value %1").arg(byteAt(data, 2)));
            return false;
        }
        lift = byteAt(data, 2);
        return checkZeros(data, 3, "lift-off");
    case 0x05:
        if (byteAt(data, 2) != 0 || byteAt(data, 3) != 0x42 || !isStraightPathValue(byteAt(data, 4))) {
            error(QStringLiteral("straight-path request %1 %2 %3").arg(hex(byteAt(data, 2)), hex(byteAt(data, 3)), hex(byteAt(data, 4))));
            return false;
        }
        straight = byteAt(data, 4);
        return checkZeros(data, 5, "straight path");
    case 0x09: {
        const QByteArray pattern = data.mid(2, 6);
        if (std::find(std::begin(VellinLedPatterns), std::end(VellinLedPatterns), pattern) == std::end(VellinLedPatterns)) {
            error(QStringLiteral("LED pattern %1").arg(QString::fromLatin1(pattern.toHex(' '))));
            return false;
        }
        patterns.append(pattern);
        return checkZeros(data, 8, "LED pattern");
    }
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x90:
    case 0x91:
    case 0x92:
        return profileOk() && checkZeros(data, 3, "profile read");
    case 0x0B:
        if (!profileOk())
            return false;
        if (byteAt(data, 3) < 1 || byteAt(data, 3) > 8) {
            error(QStringLiteral("DPI level %1").arg(byteAt(data, 3)));
            return false;
        }
        profiles[size_t(p)].dpiLevel = byteAt(data, 3);
        return checkZeros(data, 4, "DPI level");
    case 0x0C:
    case 0x0D:
        if (!profileOk() || !checkZeros(data, 6, "LED"))
            return false;
        (command == 0x0C ? profiles[size_t(p)].ledColor : profiles[size_t(p)].ledMode) = data.mid(3, 3);
        return true;
    case 0x11:
        if (!profileOk())
            return false;
        if (byteAt(data, 3) < 1 || byteAt(data, 3) > 8 || byteAt(data, 4) != 8) {
            error(QStringLiteral("DPI table with %1 levels of %2 bytes").arg(byteAt(data, 3)).arg(byteAt(data, 4)));
            return false;
        }
        if (!checkZeros(data, 5, "DPI table"))
            return false;
        expect = Expect::DpiTable;
        expectProfile = p;
        expectIndex = byteAt(data, 3);
        expectBytes = 8;
        return true;
    case 0x12:
        if (!profileOk())
            return false;
        if (byteAt(data, 3) != 0 || byteAt(data, 4) != 0x40) {
            error(QStringLiteral("key block request with %1 %2").arg(hex(byteAt(data, 3)), hex(byteAt(data, 4))));
            return false;
        }
        if (!checkZeros(data, 5, "key block"))
            return false;
        expect = Expect::KeyBlock;
        expectProfile = p;
        expectBytes = 64;
        return true;
    case 0x93:
    case 0x13: {
        // The blocks belong to the mouse: no profile byte.
        if (byteAt(data, 2) != 0 || byteAt(data, 3) < 1 || byteAt(data, 3) > Blocks) {
            error(QStringLiteral("macro block request %1 %2").arg(hex(byteAt(data, 2)), hex(byteAt(data, 3))));
            return false;
        }
        if (command == 0x93)
            return checkZeros(data, 4, "macro block read");
        if (byteAt(data, 4) != 0x80) {
            error(QStringLiteral("macro block length byte %1").arg(hex(byteAt(data, 4))));
            return false;
        }
        if (!checkZeros(data, 5, "macro block write"))
            return false;
        expect = Expect::MacroBlock;
        expectIndex = byteAt(data, 3) - 1;
        expectBytes = BlockSize;
        return true;
    }
    default:
        error(QStringLiteral("unknown command %1").arg(hex(command)));
        return false;
    }
}

void SimVellinLite::queueBlocks(const QByteArray &data, int reportBytes, int reports)
{
    // Each input report carries 32 bytes of the block (all of it for the short ones).
    const int step = reports == 1 ? int(data.size()) : 32;
    for (int i = 0; i < reports; ++i)
        queueInput(CommandInterface, data.mid(i * step, step).leftJustified(reportBytes, '\0'));
}

std::optional<QByteArray> SimVellinLite::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    protocol.record(SimReport::FeatureGet, interfaceIndex, QByteArray(length, char(reportId)));
    ++replyCount;
    if (interfaceIndex != CommandInterface || pacing.lastRequest.isEmpty() || !(byteAt(pacing.lastRequest, 1) & 0x80)) {
        error(QStringLiteral("feature get without a read command"));
        return std::nullopt;
    }
    if (reportId != 0 || length != 9) {
        error(QStringLiteral("feature get of report %1 with %2 bytes").arg(hex(reportId)).arg(length));
        return std::nullopt;
    }
    const quint8 command = byteAt(pacing.lastRequest, 1);
    if (refused.contains(command))
        return std::nullopt;
    QByteArray reply = pacing.lastRequest;
    const int p = byteAt(pacing.lastRequest, 2);
    const Profile *pr = p < Profiles ? &profiles[size_t(p)] : nullptr;
    auto put = [&reply](int offset, const QByteArray &bytes) { reply.replace(offset, bytes.size(), bytes); };
    switch (command) {
    case 0x80: reply[2] = char(major); reply[3] = char(minor); break;
    case 0x82: reply[2] = char(active); break;
    case 0x83: reply[2] = char(flags); reply[3] = char(second); break;
    case 0x8B: reply[3] = char(pr->dpiLevel); break;
    case 0x8C: put(3, pr->ledColor); break;
    case 0x8D: put(3, pr->ledMode); break;
    case 0x90: queueBlocks(pr->sensorBlock, 24, 1); break;
    case 0x91:
        reply[3] = char(pr->dpiCount);
        queueBlocks(pr->dpiCodes, 8, 1);
        break;
    case 0x92: queueBlocks(pr->keys, 64, 2); break;
    case 0x93: queueBlocks(blocks[size_t(byteAt(pacing.lastRequest, 3) - 1)], BlockSize, 4); break;
    default: break;
    }
    if (replyOverrides.contains(command))
        reply = replyOverrides.value(command);
    return reply;
}

bool SimVellinLite::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    protocol.record(SimReport::Output, interfaceIndex, data);
    // The DPI table comes in one report of 8 bytes.
    const SimDraskPacing::Output taken = pacing.outputReport(interfaceIndex == CommandInterface && expect != Expect::Nothing,
                                                             expect == Expect::DpiTable, 8, expectBytes, data);
    if (taken == SimDraskPacing::Output::Refused) {
        expect = Expect::Nothing;
        return false;
    }
    if (taken == SimDraskPacing::Output::Complete)
        finishTransfer();
    return true;
}

void SimVellinLite::onRead(int interfaceIndex, int maxLength, int timeoutMs)
{
    if (interfaceIndex != CommandInterface || SimDraskPacing::emptiesQueue(timeoutMs))
        return;
    ++readCount;
    int expected = 0;
    switch (byteAt(pacing.lastRequest, 1)) {
    case 0x90: expected = 24; break;
    case 0x91: expected = 8; break;
    case 0x92: expected = 64; break;
    case 0x93: expected = BlockSize; break;
    default:
        error(QStringLiteral("read after command %1, which sends no blocks").arg(hex(byteAt(pacing.lastRequest, 1))));
        return;
    }
    pacing.read(maxLength, expected, timeoutMs);
}

void SimVellinLite::finishTransfer()
{
    switch (expect) {
    case Expect::DpiTable:
        profiles[size_t(expectProfile)].dpiCount = quint8(expectIndex);
        profiles[size_t(expectProfile)].dpiCodes = pacing.received.left(8);
        break;
    case Expect::KeyBlock:
        if (pacing.received.mid(56, 8) != QByteArray::fromHex("0400010004000200"))
            error(QStringLiteral("key block without the fixed entries of keys 14 and 15"));
        profiles[size_t(expectProfile)].keys = pacing.received.left(64);
        break;
    case Expect::MacroBlock:
        blocks[size_t(expectIndex)] = pacing.received.left(BlockSize);
        ++writes[size_t(expectIndex)];
        break;
    case Expect::Nothing:
        break;
    }
    expect = Expect::Nothing;
    pacing.received.clear();
}

SimMemory SimVellinLite::saveMemory() const
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p) {
        const Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        m[at + QStringLiteral("dpi")] = simMemoryFields({pr.dpiLevel, pr.dpiCount}) + pr.dpiCodes;
        m[at + QStringLiteral("led")] = pr.ledColor + pr.ledMode;
        m[at + QStringLiteral("sensor")] = pr.sensorBlock;
        m[at + QStringLiteral("keys")] = pr.keys;
    }
    // The macro blocks belong to the mouse, not to a profile.
    m[QStringLiteral("macros")] = simMemoryJoin(blocks);
    m[QStringLiteral("active")] = QByteArray(1, char(active));
    m[QStringLiteral("firmware")] = simMemoryFields({major, minor});
    m[QStringLiteral("sensorFlags")] = simMemoryFields({flags, second});
    m[QStringLiteral("rate")] = simMemoryNumber(rate);
    m[QStringLiteral("liftOff")] = simMemoryNumber(lift);
    m[QStringLiteral("straightPath")] = simMemoryNumber(straight);
    return m;
}

bool SimVellinLite::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        QByteArray dpi(2 + 8, '\0');
        r.bytes(at + QStringLiteral("dpi"), dpi);
        pr.dpiLevel = quint8(dpi.at(0));
        pr.dpiCount = quint8(dpi.at(1));
        pr.dpiCodes = dpi.mid(2);
        QByteArray led(6, '\0');
        r.bytes(at + QStringLiteral("led"), led);
        pr.ledColor = led.left(3);
        pr.ledMode = led.mid(3);
        r.bytes(at + QStringLiteral("sensor"), pr.sensorBlock, 24);
        r.bytes(at + QStringLiteral("keys"), pr.keys, 64);
    }
    r.blocks(QStringLiteral("macros"), blocks, BlockSize);
    r.number(QStringLiteral("active"), active, 0, Profiles - 1);
    r.fields(QStringLiteral("firmware"), {&major, &minor});
    r.fields(QStringLiteral("sensorFlags"), {&flags, &second});
    r.number(QStringLiteral("rate"), rate, -1, 0xFF);
    r.number(QStringLiteral("liftOff"), lift, -1, 0xFF);
    r.number(QStringLiteral("straightPath"), straight, -1, 0xFF);
    // The levels index the DPI table, as the commands that set them check.
    for (const Profile &pr : profiles) {
        if (pr.dpiCount < 1 || pr.dpiCount > 8 || pr.dpiLevel < 1 || pr.dpiLevel > 8)
            return false;
    }
    return r.ok();
}
