#include "sim/simprotocollog.h"

#include <array>

namespace {

// Every byte followed by a zero, for one-byte arrays that point into it.
constexpr std::array<char, 512> oneByteTable()
{
    std::array<char, 512> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(2 * i)] = char(i);
    return t;
}

constexpr std::array<char, 512> OneBytes = oneByteTable();

} // namespace

QByteArray SimProtocolLog::oneByte(quint8 byte)
{
    return QByteArray::fromRawData(OneBytes.data() + 2 * byte, 1);
}

void SimProtocolLog::record(SimReport::Kind kind, int interfaceIndex, const QByteArray &data, qint64 nsecs)
{
    std::lock_guard<std::mutex> l(mutex);
    log.append({nsecs, kind, interfaceIndex, data});
}

QList<SimProtocolLog::TimedReport> SimProtocolLog::reports() const
{
    std::lock_guard<std::mutex> l(mutex);
    return log;
}

QList<QByteArray> SimProtocolLog::featureReports(int interfaceIndex) const
{
    std::lock_guard<std::mutex> l(mutex);
    QList<QByteArray> list;
    for (const TimedReport &r : log) {
        if (r.kind == SimReport::FeatureSet && r.interfaceIndex == interfaceIndex)
            list.append(r.data);
    }
    return list;
}

void SimProtocolLog::clear()
{
    std::lock_guard<std::mutex> l(mutex);
    log.clear();
}

void SimProtocolLog::error(const QString &text)
{
    std::lock_guard<std::mutex> l(mutex);
    found.append(text);
}

QStringList SimProtocolLog::errors() const
{
    std::lock_guard<std::mutex> l(mutex);
    return found;
}

void SimProtocolLog::clearErrors()
{
    std::lock_guard<std::mutex> l(mutex);
    found.clear();
}
