#pragma once

#include "platform/hid/hidpacing.h"
#include "sim/simdevice.h"

#include <QStringList>

#include <mutex>

// What a simulated device received, with the time of each report, and the protocol errors it
// found. Every family's simulator keeps one; calls come from any thread.
class SimProtocolLog
{
public:
    struct TimedReport
    {
        qint64 nsecs = 0; // since the log was made
        SimReport::Kind kind = SimReport::FeatureSet;
        int interfaceIndex = -1;
        QByteArray data;
    };

    // On the pacing clock, so a skipped pause counts as one that was waited.
    qint64 elapsedNs() const { return HidPacing::clockNs() - startNs; }

    void record(SimReport::Kind kind, int interfaceIndex, const QByteArray &data) { record(kind, interfaceIndex, data, elapsedNs()); }
    // With the time the caller took already.
    void record(SimReport::Kind kind, int interfaceIndex, const QByteArray &data, qint64 nsecs);
    // A one-byte report (the report id of a feature report asked for), without an allocation.
    static QByteArray oneByte(quint8 byte);
    QList<TimedReport> reports() const;
    // The data of the feature reports sent to one interface, in order.
    QList<QByteArray> featureReports(int interfaceIndex) const;
    void clear();

    void error(const QString &text);
    QStringList errors() const;
    void clearErrors();

private:
    const qint64 startNs = HidPacing::clockNs();
    mutable std::mutex mutex;
    QList<TimedReport> log;
    QStringList found;
};
// The log grows by a report at a time: moved as bytes when it grows.
Q_DECLARE_TYPEINFO(SimProtocolLog::TimedReport, Q_RELOCATABLE_TYPE);
