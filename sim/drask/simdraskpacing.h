#pragma once

#include "sim/simprotocollog.h"

#include <QByteArray>
#include <QString>

// The command interface of a mouse of the Drask design (the Drask family's and the Vellin
// Lite's) as the mouse frames and paces it: 9-byte feature reports with report id 0, data in
// 33-byte output reports 16 ms apart, 16 ms after the last block before the next command, reads
// of the block size with a 2 s time-out. Each simulated mouse keeps one; what the mouse would
// refuse is recorded as a protocol error.
class SimDraskPacing
{
public:
    // A little of the 16 ms is left for the clock's granularity.
    static constexpr qint64 PauseNs = 15'500'000;
    static constexpr int ReadTimeoutMs = 2000;

    explicit SimDraskPacing(SimProtocolLog &log) : protocol(log) {}

    // A command; false for one the mouse refuses. The command is then lastRequest.
    bool command(bool onCommandInterface, const QByteArray &data);
    // An output report's frame: a command that sends data came first, and the report id is 0.
    bool output(bool expected, const QByteArray &data);
    // A 33-byte block of the data, added to received; false when refused. complete: the last
    // block has come, and the pause before the next command starts.
    bool block(const QByteArray &data, int expectBytes, bool *complete);
    // An output report of a transfer: the DPI table in one report of dpiTableBytes (when
    // dpiTable), or the next block of blockBytes. Refused ends the transfer; Complete: received
    // holds all of it.
    enum class Output { Refused, Partial, Complete };
    Output outputReport(bool expected, bool dpiTable, int dpiTableBytes, int blockBytes, const QByteArray &data);
    // A read that does not wait only empties the host's queue of input: the mouse sees
    // nothing of it.
    static bool emptiesQueue(int timeoutMs) { return timeoutMs == 0; }
    // A read for the blocks of the last command, which sends expected bytes.
    void read(int maxLength, int expected, int timeoutMs);

    QByteArray lastRequest;
    QByteArray received;

private:
    void error(const QString &text) { protocol.error(text); }
    quint8 lastCommand() const;

    SimProtocolLog &protocol;
    qint64 lastReportNs = 0;  // the last command or block
    qint64 quietUntilNs = 0; // no command before this, after a block write
};
