#include "sim/drask/simdrask.h"

#include <QStringList>

#include <atomic>

namespace {

std::atomic<int> nextSerial{1};

SimDrask::Group groupFor(quint16 productId)
{
    switch (productId) {
    case 0xB401:
    case 0xB404:
    case 0xB405:
    case 0xB40A:
    case 0xB40C:
        return SimDrask::Group::A;
    case 0xB408:
    case 0xB40D:
        return SimDrask::Group::B;
    case 0xB406:
    case 0xB407:
    case 0xB40B:
        return SimDrask::Group::C;
    default:
        return SimDrask::Group::None;
    }
}

QList<SimInterface> draskInterfaces(quint16 productId)
{
    const QString base = QStringLiteral("simdrask-%1-%2").arg(productId, 4, 16, QLatin1Char('0')).arg(nextSerial++);
    return {
        {base + QStringLiteral("/cmd"), 0x1B80, productId, 0, 0xFF01, 1},
        {base + QStringLiteral("/evt"), 0x1B80, productId, 1, 0xFF00, 1},
    };
}

quint8 at(const QByteArray &data, int i)
{
    return i < data.size() ? quint8(data.at(i)) : 0;
}

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}


} // namespace

SimDrask::SimDrask(quint16 productId)
    : SimDevice(draskInterfaces(productId)), pid(productId), modelGroup(groupFor(productId))
{
    loadFactoryState();
}

void SimDrask::loadFactoryState()
{
    // The mouse as delivered: DPI tables, LED and keys of the model.
    QByteArray codes;
    quint8 count = 5;
    quint8 level = 2;
    switch (pid) {
    case 0xB401: codes = QByteArray::fromHex("0203040625000000"); break;
    case 0xB404: codes = QByteArray::fromHex("0209252700000000"); count = 4; break;
    case 0xB405: codes = QByteArray::fromHex("0103040625000000"); break;
    case 0xB408:
    case 0xB40D: codes = QByteArray::fromHex("0001020407000000"); level = 3; break;
    case 0xB40A: codes = QByteArray::fromHex("0203040625000000"); break;
    case 0xB40C: codes = QByteArray::fromHex("0209252729000000"); break;
    default:
        // Group C codes the value / 50, the same for X and Y: 400, 800, 1600, 3200, 8200.
        codes = QByteArray::fromHex("08102040a4000000");
        level = 3;
        break;
    }
    codes = codes + codes;

    QByteArray key45 = QByteArray::fromHex("0100f3000100f400");
    if (pid == 0xB408)
        key45 = QByteArray::fromHex("0100f30008000300");
    else if (pid == 0xB405 || pid == 0xB407)
        key45 = QByteArray::fromHex("0d000c0c0d013232");
    else if (pid == 0xB40A || pid == 0xB40B)
        key45 = QByteArray::fromHex("0100f4000100f300");
    const QByteArray keys = QByteArray::fromHex("0100f0000100f1000100f20007000300") + key45
        + QByteArray::fromHex("080003000600 00ff") + QByteArray(24, '\0') + QByteArray::fromHex("0400010004000200");

    const bool vellinLine = pid >= 0xB40A && pid <= 0xB40D;
    const QByteArray colours[] = {QByteArray::fromHex("ff0000"), QByteArray::fromHex("ff5500"),
                                  QByteArray::fromHex(vellinLine ? "00ff00" : "ffc800"), QByteArray::fromHex("00ffa8"),
                                  QByteArray::fromHex("0042ff"), QByteArray::fromHex("9200ff")};
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        pr.dpiLevel = level;
        pr.dpiCount = count;
        pr.dpiCodes = codes;
        pr.ledColor = colours[p];
        pr.ledMode = QByteArray::fromHex("010a01");
        pr.keys = keys;
        for (QByteArray &m : pr.macros)
            m = QByteArray(256, '\0');
    }
}

void SimDrask::setFirmwareVersion(quint8 major, quint8 minor)
{
    versionMajor = major;
    versionMinor = minor;
}

QByteArray SimDrask::storageBlock(int block) const
{
    return storage.value(block, QByteArray(64, '\0'));
}

void SimDrask::setStorageBlock(int block, const QByteArray &data)
{
    storage.insert(block, data.left(64).leftJustified(64, '\0'));
}

void SimDrask::setStatistics(const QByteArray &data)
{
    stats = data.left(64).leftJustified(64, '\0');
}

void SimDrask::setSensorOptions(quint8 flags, quint8 value)
{
    sensor = {flags, value};
}

void SimDrask::setReply(quint8 readCommand, const QByteArray &reply)
{
    replies.insert(readCommand, reply.left(9).leftJustified(9, '\0'));
}

void SimDrask::clearReplies()
{
    replies.clear();
}

void SimDrask::sendEvent(quint8 code, quint8 a, quint8 b)
{
    QByteArray report(4, '\0');
    report[0] = 6;
    report[1] = char(code);
    report[2] = char(a);
    report[3] = char(b);
    queueInput(EventInterface, report);
}

QList<SimDrask::TimedReport> SimDrask::timedLog() const
{
    return protocol.reports();
}

QList<QByteArray> SimDrask::commands() const
{
    return protocol.featureReports(CommandInterface);
}

void SimDrask::clearLog()
{
    protocol.clear();
    // The bus's record of the same reports, which no Drask test reads: kept, it grew by every
    // report of a long run.
    clearReceived();
}

void SimDrask::clearProtocolErrors()
{
    protocol.clearErrors();
}

QStringList SimDrask::protocolErrors() const
{
    return protocol.errors();
}

void SimDrask::logReport(SimReport::Kind kind, int interfaceIndex, const QByteArray &data)
{
    protocol.record(kind, interfaceIndex, data);
}

void SimDrask::error(const QString &text)
{
    protocol.error(text);
}

int SimDrask::macroSlotBytes() const
{
    return modelGroup == Group::A ? 224 : 256;
}

int SimDrask::dpiTableBytes() const
{
    return modelGroup == Group::C ? 16 : 8;
}

bool SimDrask::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    logReport(SimReport::FeatureSet, interfaceIndex, data);
    if (!pacing.command(interfaceIndex == CommandInterface, data))
        return false;
    if (expect != Expect::Nothing) {
        error(QStringLiteral("command %1 before the data of the last one").arg(at(data, 1), 2, 16, QLatin1Char('0')));
        expect = Expect::Nothing;
    }
    const quint8 command = at(data, 1);
    const int p = at(data, 2);
    const bool profileOk = p < Profiles;
    switch (command) {
    case 0x01: rate = at(data, 2); break;
    case 0x02:
        if (profileOk)
            active = quint8(p);
        break;
    case 0x03: sensor = {at(data, 2), at(data, 3)}; break;
    case 0x04: liftOff = at(data, 2); break;
    case 0x05:
        if (at(data, 2) != 0 || at(data, 3) != 0x42)
            error(QStringLiteral("straight-path request without its marker"));
        straightPath = at(data, 4);
        break;
    case 0x09: indications.append(data); break;
    case 0x0B:
        if (profileOk)
            profiles[size_t(p)].dpiLevel = at(data, 3);
        break;
    case 0x0C:
        if (profileOk)
            profiles[size_t(p)].ledColor = data.mid(3, 3);
        break;
    case 0x0D:
        if (profileOk)
            profiles[size_t(p)].ledMode = data.mid(3, 3);
        break;
    case 0x11:
        if (at(data, 4) != dpiTableBytes()) {
            error(QStringLiteral("DPI table of %1 bytes on this model").arg(at(data, 4)));
            return false;
        }
        if (at(data, 3) < 1 || at(data, 3) > 8) {
            error(QStringLiteral("DPI table with %1 levels").arg(at(data, 3)));
            return false;
        }
        expect = Expect::DpiTable;
        expectProfile = p;
        expectIndex = at(data, 3);
        expectBytes = at(data, 4);
        break;
    case 0x12:
        if (at(data, 3) != 0x00 || at(data, 4) != 0x40) {
            error(QStringLiteral("key block request with %1 %2").arg(hex2(at(data, 3)), hex2(at(data, 4))));
            return false;
        }
        expect = Expect::KeyBlock;
        expectProfile = p;
        expectBytes = 64;
        break;
    case 0x13: {
        const int size = at(data, 4) == 0xE0 ? 224 : at(data, 4) == 0x08 ? 256 : 0;
        if (size != macroSlotBytes())
            error(QStringLiteral("macro slot size byte %1 on this model").arg(at(data, 4), 2, 16, QLatin1Char('0')));
        const int slot = int(at(data, 3)) - 1;
        if (slot < 0 || slot >= 6)
            error(QStringLiteral("macro slot number %1").arg(at(data, 3)));
        expect = Expect::MacroSlot;
        expectProfile = p;
        expectIndex = slot;
        expectBytes = size ? size : 256;
        break;
    }
    case 0x16:
        if (at(data, 2) != 0x00 || at(data, 4) != 0x40) {
            error(QStringLiteral("storage block request with %1 %2").arg(hex2(at(data, 2)), hex2(at(data, 4))));
            return false;
        }
        expect = Expect::StorageBlock;
        expectIndex = at(data, 3);
        expectBytes = 64;
        break;
    case 0x17: stamp = data.mid(3, 6); break;
    case 0x80:
    case 0x82:
    case 0x83:
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x90:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94:
    case 0x96:
    case 0x97:
        break;
    default:
        error(QStringLiteral("unknown command %1").arg(command, 2, 16, QLatin1Char('0')));
        break;
    }
    pacing.received.clear();
    return true;
}

void SimDrask::queueBlocks(const QByteArray &data, int blockBytes)
{
    for (int offset = 0; offset < data.size(); offset += blockBytes)
        queueInput(CommandInterface, data.mid(offset, blockBytes).leftJustified(blockBytes, '\0'));
}

std::optional<QByteArray> SimDrask::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    logReport(SimReport::FeatureGet, interfaceIndex, QByteArray(length, char(reportId)));
    if (interfaceIndex != CommandInterface || pacing.lastRequest.isEmpty())
        return std::nullopt;
    if (reportId != 0 || length != 9) {
        error(QStringLiteral("feature get of report %1 with %2 bytes").arg(hex2(reportId)).arg(length));
        return std::nullopt;
    }
    const quint8 command = at(pacing.lastRequest, 1);
    QByteArray reply = pacing.lastRequest;
    reply[0] = char(reportId);
    const int p = at(pacing.lastRequest, 2);
    const Profile *pr = p < Profiles ? &profiles[size_t(p)] : nullptr;
    auto put = [&reply](int offset, const QByteArray &bytes) { reply.replace(offset, bytes.size(), bytes); };

    switch (command) {
    case 0x80: reply[2] = char(versionMajor); reply[3] = char(versionMinor); break;
    case 0x82: reply[2] = char(active); break;
    case 0x83: reply[2] = char(sensor[0]); reply[3] = char(sensor[1]); break;
    case 0x8B:
        if (pr)
            reply[3] = char(pr->dpiLevel);
        break;
    case 0x8C:
        if (pr)
            put(3, pr->ledColor);
        break;
    case 0x8D:
        if (pr)
            put(3, pr->ledMode);
        break;
    case 0x90:
        if (pr)
            queueBlocks(pr->profileBlock, 24);
        break;
    case 0x91:
        if (pr) {
            reply[3] = char(pr->dpiCount);
            queueBlocks(pr->dpiCodes.left(dpiTableBytes()), dpiTableBytes());
        }
        break;
    case 0x92:
        if (pr)
            queueBlocks(pr->keys, 32);
        break;
    case 0x93: {
        const int slot = int(at(pacing.lastRequest, 3)) - 1;
        if (pr && slot >= 0 && slot < 6)
            queueBlocks(pr->macros[size_t(slot)].left(macroSlotBytes()), 32);
        break;
    }
    case 0x94:
        queueBlocks(stats.left(modelGroup == Group::A ? 37 : 64), 32);
        break;
    case 0x96:
        queueBlocks(storageBlock(at(pacing.lastRequest, 3)), 32);
        break;
    case 0x97: put(3, stamp.left(4)); break;
    default:
        break;
    }
    if (replies.contains(command))
        reply = replies.value(command);
    return reply.left(length).leftJustified(length, '\0');
}

bool SimDrask::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    logReport(SimReport::Output, interfaceIndex, data);
    const SimDraskPacing::Output taken = pacing.outputReport(interfaceIndex == CommandInterface && expect != Expect::Nothing,
                                                             expect == Expect::DpiTable, expectBytes, expectBytes, data);
    if (taken == SimDraskPacing::Output::Refused) {
        expect = Expect::Nothing;
        return false;
    }
    if (taken == SimDraskPacing::Output::Complete)
        finishTransfer();
    return true;
}

void SimDrask::onRead(int interfaceIndex, int maxLength, int timeoutMs)
{
    if (interfaceIndex != CommandInterface || SimDraskPacing::emptiesQueue(timeoutMs))
        return;
    int expected = 0;
    switch (at(pacing.lastRequest, 1)) {
    case 0x90: expected = 24; break;
    case 0x91: expected = dpiTableBytes(); break;
    case 0x92:
    case 0x94:
    case 0x96: expected = 64; break;
    case 0x93: expected = macroSlotBytes(); break;
    default:
        error(QStringLiteral("read after command %1, which sends no blocks").arg(hex2(at(pacing.lastRequest, 1))));
        return;
    }
    pacing.read(maxLength, expected, timeoutMs);
}

void SimDrask::finishTransfer()
{
    Profile *pr = expectProfile < Profiles ? &profiles[size_t(expectProfile)] : nullptr;
    switch (expect) {
    case Expect::DpiTable:
        if (pr) {
            pr->dpiCount = quint8(expectIndex);
            pr->dpiCodes.replace(0, pacing.received.size(), pacing.received);
            pr->dpiCodes.truncate(16);
        }
        break;
    case Expect::KeyBlock:
        if (pr)
            pr->keys = pacing.received.left(64);
        break;
    case Expect::MacroSlot:
        if (pr && expectIndex >= 0 && expectIndex < 6)
            pr->macros[size_t(expectIndex)].replace(0, expectBytes, pacing.received.left(expectBytes));
        break;
    case Expect::StorageBlock:
        setStorageBlock(expectIndex, pacing.received);
        break;
    case Expect::Nothing:
        break;
    }
    expect = Expect::Nothing;
    pacing.received.clear();
}

SimMemory SimDrask::saveMemory() const
{
    SimMemory m;
    for (int p = 0; p < Profiles; ++p) {
        const Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        simSaveStagesAndLighting(m, at, pr);
        m[at + QStringLiteral("block")] = pr.profileBlock;
        m[at + QStringLiteral("keys")] = pr.keys;
        for (size_t i = 0; i < pr.macros.size(); ++i)
            m[at + QStringLiteral("macro%1").arg(i)] = pr.macros[i];
    }
    m[QStringLiteral("active")] = QByteArray(1, char(active));
    m[QStringLiteral("firmware")] = simMemoryFields({versionMajor, versionMinor});
    for (auto it = storage.cbegin(); it != storage.cend(); ++it)
        m[QStringLiteral("storage%1").arg(it.key())] = it.value();
    m[QStringLiteral("statistics")] = stats;
    m[QStringLiteral("stamp")] = stamp;
    m[QStringLiteral("sensor")] = simMemoryFields({sensor[0], sensor[1]});
    m[QStringLiteral("rate")] = simMemoryNumber(rate);
    m[QStringLiteral("liftOff")] = simMemoryNumber(liftOff);
    m[QStringLiteral("straightPath")] = simMemoryNumber(straightPath);
    return m;
}

bool SimDrask::loadMemory(const SimMemory &memory)
{
    SimMemoryReader r(memory);
    for (int p = 0; p < Profiles; ++p) {
        Profile &pr = profiles[size_t(p)];
        const QString at = QStringLiteral("profile%1.").arg(p);
        if (!simLoadStagesAndLighting(r, at, pr, 8))
            return false;
        r.bytes(at + QStringLiteral("block"), pr.profileBlock);
        r.bytes(at + QStringLiteral("keys"), pr.keys);
        for (size_t i = 0; i < pr.macros.size(); ++i)
            r.bytes(at + QStringLiteral("macro%1").arg(i), pr.macros[i], 256);
    }
    r.number(QStringLiteral("active"), active, 0, Profiles - 1);
    r.fields(QStringLiteral("firmware"), {&versionMajor, &versionMinor});
    storage.clear();
    for (auto it = memory.cbegin(); it != memory.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("storage")))
            continue;
        bool ok = false;
        const int block = it.key().mid(7).toInt(&ok);
        if (!ok || block < 0 || block > 0xFF || it.value().size() != 64)
            return false;
        storage.insert(block, it.value());
    }
    r.bytes(QStringLiteral("statistics"), stats);
    r.bytes(QStringLiteral("stamp"), stamp);
    r.fields(QStringLiteral("sensor"), {&sensor[0], &sensor[1]});
    r.number(QStringLiteral("rate"), rate, -1, 0xFF);
    r.number(QStringLiteral("liftOff"), liftOff, -1, 0xFF);
    r.number(QStringLiteral("straightPath"), straightPath, -1, 0xFF);
    return r.ok();
}
