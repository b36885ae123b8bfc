#include "sim/drask/simdraskpacing.h"

#include "sim/simreportbytes.h"

using SimReportBytes::byteAt;
using SimReportBytes::hex;

quint8 SimDraskPacing::lastCommand() const
{
    return byteAt(lastRequest, 1);
}

bool SimDraskPacing::command(bool onCommandInterface, const QByteArray &data)
{
    if (!onCommandInterface) {
        error(QStringLiteral("feature report on the event interface"));
        return false;
    }
    if (data.size() != 9) {
        error(QStringLiteral("feature report of %1 bytes").arg(data.size()));
        return false;
    }
    if (byteAt(data, 0) != 0) {
        error(QStringLiteral("feature report with report id %1").arg(hex(byteAt(data, 0))));
        return false;
    }
    const qint64 now = protocol.elapsedNs();
    if (now < quietUntilNs) {
        error(QStringLiteral("command %1 %2 ms after the last block")
                  .arg(hex(byteAt(data, 1)))
                  .arg(double(now - (quietUntilNs - PauseNs)) / 1e6, 0, 'f', 1));
        return false;
    }
    lastReportNs = now;
    lastRequest = data;
    return true;
}

bool SimDraskPacing::output(bool expected, const QByteArray &data)
{
    if (!expected) {
        error(QStringLiteral("output report without a command"));
        return false;
    }
    if (byteAt(data, 0) != 0) {
        error(QStringLiteral("output report with report id %1").arg(hex(byteAt(data, 0))));
        return false;
    }
    return true;
}

bool SimDraskPacing::block(const QByteArray &data, int expectBytes, bool *complete)
{
    *complete = false;
    if (data.size() != 33) {
        error(QStringLiteral("data block of %1 bytes").arg(data.size()));
        return false;
    }
    const qint64 now = protocol.elapsedNs();
    if (now - lastReportNs < PauseNs) {
        error(QStringLiteral("block %1 of command %2 %3 ms after the last report")
                  .arg(received.size() / 32)
                  .arg(hex(lastCommand()))
                  .arg(double(now - lastReportNs) / 1e6, 0, 'f', 1));
        return false;
    }
    lastReportNs = now;
    received += data.mid(1);
    if (received.size() >= expectBytes) {
        *complete = true;
        quietUntilNs = now + PauseNs;
    }
    return true;
}

void SimDraskPacing::read(int maxLength, int expected, int timeoutMs)
{
    if (maxLength != expected)
        error(QStringLiteral("read of %1 bytes after command %2").arg(maxLength).arg(hex(lastCommand())));
    if (timeoutMs != ReadTimeoutMs)
        error(QStringLiteral("read with a %1 ms time-out").arg(timeoutMs));
}

SimDraskPacing::Output SimDraskPacing::outputReport(bool expected, bool dpiTable, int dpiTableBytes, int blockBytes,
                                                    const QByteArray &data)
{
    if (!output(expected, data))
        return Output::Refused;
    if (dpiTable) {
        if (data.size() != dpiTableBytes + 1) {
            error(QStringLiteral("DPI table report of %1 bytes").arg(data.size()));
            return Output::Refused;
        }
        received = data.mid(1);
        return Output::Complete;
    }
    bool complete = false;
    if (!block(data, blockBytes, &complete))
        return Output::Refused;
    return complete ? Output::Complete : Output::Partial;
}
