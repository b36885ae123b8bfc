#include "sim/korvoq7/simkorvoq7.h"

namespace {

struct BlockShape
{
    quint8 reportId;
    int length; // report id included
    int interfaceIndex;
};

constexpr BlockShape Shapes[] = {
    {4, 252, SimKorvoQ7::SettingsInterface},
    {8, 211, SimKorvoQ7::KeysInterface},
    {6, 1025, SimKorvoQ7::MacroInterface},
};

const BlockShape *shapeOf(quint8 reportId)
{
    for (const BlockShape &s : Shapes) {
        if (s.reportId == reportId)
            return &s;
    }
    return nullptr;
}

// Descriptor items: vendor page, one application collection with the reports given.
QByteArray descriptor(std::initializer_list<QByteArray> reports)
{
    QByteArray d = QByteArray::fromHex("0600ff0901a101");
    for (const QByteArray &r : reports)
        d += r;
    d += char(0xC0);
    return d;
}

// kind: 0x81 input, 0x91 output, 0xb1 feature; length counts the report id byte.
QByteArray report(quint8 id, int length, quint8 kind)
{
    QByteArray r;
    r += char(0x85);
    r += char(id);
    r += QByteArray::fromHex("7508");
    const int count = length - 1;
    if (count > 255) {
        r += char(0x96);
        r += char(count & 0xFF);
        r += char(count >> 8);
    } else {
        r += char(0x95);
        r += char(count);
    }
    r += char(0x09);
    r += char(0x01);
    r += char(kind);
    r += char(0x02);
    return r;
}

QList<QByteArray> makeDescriptors(const SimKorvoQ7::Options &o)
{
    // A boot mouse: buttons, X, Y and wheel in one 4-byte input report without report id.
    const QByteArray pointer = QByteArray::fromHex(
        "05010902a1010901a10005091901290315002501950375018102950175058101"
        "0501093009310938150f81257f750895038106c0c0");
    QList<QByteArray> list = {
        pointer,
        o.settingsAlsoHasInput ? descriptor({report(4, 252, 0xB1), report(9, 8, 0x81)})
                               : descriptor({report(4, 252, 0xB1)}),
        descriptor({report(8, 211, 0xB1)}),
        descriptor({report(6, 1025, 0xB1)}),
    };
    if (o.eventInterface)
        list.append(descriptor({report(7, 8, 0x81)}));
    return list;
}

QList<SimInterface> makeInterfaces(quint16 pid, const SimKorvoQ7::Options &o)
{
    const auto iface = [&](int n) {
        SimInterface i;
        i.path = QStringLiteral("sim:korvoq7:%1:%2").arg(pid, 4, 16, QLatin1Char('0')).arg(n);
        i.vendorId = SimKorvoQ7::VendorId;
        i.productId = pid;
        i.interfaceNumber = n;
        // The settings interface carries the usage page the device table looks for; the
        // program finds the mouse by it, once.
        i.usagePage = n == 0 ? 0x0001 : n == 1 ? 0xFF01 : 0xFF00;
        i.usage = n == 0 ? 0x0002 : 0x0001;
        return i;
    };
    QList<SimInterface> list = {iface(0), iface(1), iface(2), iface(3)};
    if (o.eventInterface)
        list.append(iface(4));
    return list;
}

// The mouse's factory state, as it leaves the works.
QByteArray factorySettings()
{
    QByteArray b(252, '\0');
    b[0] = 4;
    b[1] = 0x04;
    const QByteArray lighting = QByteArray::fromHex("124272a262");
    const QByteArray colours3 = QByteArray::fromHex("ff00000000ff00ff00ff00ffffff0000ffffffffff");
    const QByteArray colours5 = QByteArray::fromHex("ff0000ffff0000ff00ff00ff00ffff0000ffffffff");
    for (int p = 0; p < 5; ++p) {
        const int r = 2 + 50 * p;
        b[r] = 0x03;
        b[r + 1] = 0x62;
        const QByteArray stages = QByteArray::fromHex("0406090d10148182");
        b.replace(r + 2, 8, stages);
        b[r + 18] = lighting.at(p);
        if (p == 2)
            b.replace(r + 20, 21, colours3);
        if (p == 4)
            b.replace(r + 20, 21, colours5);
        b.replace(r + 41, 8, QByteArray::fromHex("0105020403060700"));
        b[r + 49] = 0x20;
    }
    return b;
}

QByteArray factoryKeys()
{
    QByteArray b(211, '\0');
    b[0] = 8;
    const QByteArray keys = QByteArray::fromHex(
        "11f0000012f1000013f2000014f3000015f40000462000004740000048000000590100005a010000");
    for (int p = 0; p < 5; ++p)
        b.replace(1 + 40 * p, 40, keys);
    b[201] = 1;
    b.replace(205, 6, "XRVT20");
    return b;
}

} // namespace

SimKorvoQ7::SimKorvoQ7(quint16 productId) : SimKorvoQ7(productId, Options()) {}

SimKorvoQ7::SimKorvoQ7(quint16 productId, const Options &options)
    : SimDevice(makeInterfaces(productId, options)),
      release(options.releaseNumber),
      descriptors(makeDescriptors(options))
{
    blocks.insert(4, factorySettings());
    blocks.insert(8, factoryKeys());
    QByteArray macros(1025, '\0');
    macros[0] = 6;
    blocks.insert(6, macros);
}

QByteArray SimKorvoQ7::block(quint8 reportId) const
{
    std::lock_guard l(stateMutex);
    return blocks.value(reportId);
}

void SimKorvoQ7::setBlock(quint8 reportId, const QByteArray &data)
{
    std::lock_guard l(stateMutex);
    blocks.insert(reportId, data);
}

int SimKorvoQ7::setCount(quint8 reportId) const
{
    std::lock_guard l(stateMutex);
    return sets.value(reportId);
}

void SimKorvoQ7::setRefuseWrites(bool refuse)
{
    std::lock_guard l(stateMutex);
    refuseWrites = refuse;
}

void SimKorvoQ7::sendEvent(const QByteArray &sevenBytes)
{
    queueInput(EventInterface, QByteArray(1, 7) + sevenBytes.left(7).leftJustified(7, '\0'));
}

QByteArray SimKorvoQ7::reportDescriptor(int interfaceIndex) const
{
    return descriptors.value(interfaceIndex);
}

QStringList SimKorvoQ7::protocolErrors() const
{
    return protocol.errors();
}

bool SimKorvoQ7::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    std::lock_guard l(stateMutex);
    const quint8 id = data.isEmpty() ? 0 : quint8(data.at(0));
    const BlockShape *shape = shapeOf(id);
    if (!shape || shape->interfaceIndex != interfaceIndex) {
        protocol.error(QStringLiteral("feature report %1 sent to interface %2").arg(id).arg(interfaceIndex));
        return false;
    }
    if (data.size() != shape->length) {
        protocol.error(QStringLiteral("feature report %1 of %2 bytes, wants %3")
                  .arg(id).arg(data.size()).arg(shape->length));
        return false;
    }
    const qint64 now = protocol.elapsedNs();
    const auto me = std::this_thread::get_id();
    if (lastSet.contains(me) && now - lastSet.value(me) < PauseNs)
        protocol.error(QStringLiteral("feature report %1 only %2 ms after the last one")
                           .arg(id)
                           .arg(double(now - lastSet.value(me)) / 1e6, 0, 'f', 1));
    lastSet.insert(me, now);
    if (refuseWrites)
        return false;
    QByteArray stored = data;
    if (id == 4) // bits 5..0 of byte 1 belong to the mouse
        stored[1] = char((quint8(data.at(1)) & 0xC0) | (quint8(blocks.value(4).at(1)) & 0x3F));
    blocks.insert(id, stored);
    sets[id] += 1;
    return true;
}

bool SimKorvoQ7::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    // The mouse takes its blocks as feature reports only.
    protocol.error(QStringLiteral("output report %1 on interface %2")
                       .arg(data.isEmpty() ? -1 : int(quint8(data.at(0))))
                       .arg(interfaceIndex));
    return false;
}

std::optional<QByteArray> SimKorvoQ7::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    std::lock_guard l(stateMutex);
    const BlockShape *shape = shapeOf(reportId);
    if (!shape || shape->interfaceIndex != interfaceIndex) {
        protocol.error(QStringLiteral("feature report %1 asked of interface %2").arg(reportId).arg(interfaceIndex));
        return std::nullopt;
    }
    if (length != shape->length) {
        protocol.error(QStringLiteral("feature report %1 asked with %2 bytes, is %3")
                  .arg(reportId).arg(length).arg(shape->length));
        return std::nullopt;
    }
    return blocks.value(reportId);
}

SimMemory SimKorvoQ7::saveMemory() const
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    SimMemory m;
    for (quint8 id : {quint8(4), quint8(8), quint8(6)})
        m[QStringLiteral("block%1").arg(id)] = blocks.value(id);
    return m;
}

bool SimKorvoQ7::loadMemory(const SimMemory &memory)
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    SimMemoryReader r(memory);
    for (quint8 id : {quint8(4), quint8(8), quint8(6)}) {
        QByteArray block = blocks.value(id);
        r.bytes(QStringLiteral("block%1").arg(id), block, block.size());
        if (r.ok() && !block.isEmpty() && block.at(0) != char(id))
            return false;
        blocks.insert(id, block);
    }
    return r.ok();
}
