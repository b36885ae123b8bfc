#include "sim/simprotocollog.h"

void SimProtocolLog::record(SimReport::Kind kind, int interfaceIndex, const QByteArray &data)
{
    std::lock_guard<std::mutex> l(mutex);
    log.append({elapsedNs(), kind, interfaceIndex, data});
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
