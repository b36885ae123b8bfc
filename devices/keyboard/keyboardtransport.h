#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class HidEventReader;

Q_DECLARE_LOGGING_CATEGORY(lcKeyboard)

class HidHandle;

// The transport of the program's vendor-protocol keyboards: 9-byte command feature reports
// with a family check byte, data blocks as 65-byte output reports and 64-byte input chunks, the
// pauses the keyboards need, and an event reader on a second interface. The command interface
// is opened on the first transfer of an operation and closed when the operation ends
// (KeyboardSession); a failed open disables the transport for good.
namespace Keyboard {

constexpr int PacketSize = 9;       // report id 0, command, 6 arguments, check byte
constexpr int CheckByteOffset = 8;
constexpr int ChunkSize = 64;       // data bytes per output report or input chunk
constexpr int OutputReportSize = 65;

// Computes byte 8 of a 9-byte packet.
using CheckByteRule = quint8 (*)(const QByteArray &packet);

// make(value) for each value of one byte, made once for the process and handed out shared (one
// table for each make): every start and statistics update sends such packets by the hundred.
template <typename Make>
const QByteArray &sharedPerByte(quint8 value, Make make)
{
    static const std::array<QByteArray, 256> made = [&make] {
        std::array<QByteArray, 256> all;
        for (int v = 0; v < 256; ++v)
            all[size_t(v)] = make(quint8(v));
        return all;
    }();
    return made[value];
}

struct Interfaces
{
    QString commandPath;
    QString eventPath;
};

// Both interfaces of a keyboard: the last match of each usage page with the usage wins, as the
// collections of one keyboard are listed.
Interfaces findInterfaces(quint16 vendorId, quint16 productId, quint16 commandUsagePage, quint16 eventUsagePage,
                          quint16 usage = 1);

struct Timing
{
    int writePauseMs = 1;     // after each written feature or output report
    int readPauseMs = 2;      // after the command of a read and after each chunk read
    int chunkTimeoutMs = 2000; // a chunk that does not come within this fails the read
    // Keyboards that pace every command alike: when set (>= 0), the pause after any command
    // packet, and after each data chunk either way.
    int commandPauseMs = -1;
    int chunkPauseMs = -1;
    int replyPauseMs = 0;      // after the reply of a read
    int dataEndPauseMs = 0;    // after the last chunk of a data phase
};

// The reports of a block of n bytes: ceil(n / 64) output reports, zero-filled at the end.
QList<QByteArray> outputReports(const QByteArray &block);

class Transport
{
public:
    Transport(const QString &commandPath, CheckByteRule rule, Timing timing = {});
    ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    bool isAvailable() const { return !path.isEmpty(); }
    // Devices whose commands need other pauses switch the timing between operations.
    void setTiming(Timing t) { timing = t; }
    Timing currentTiming() const { return timing; }
    bool isOpen() const { return handle != nullptr; }
    // Called once when the interface cannot be opened (the path is then forgotten).
    void setOpenFailedHandler(std::function<void()> handler) { openFailed = std::move(handler); }

    // Opens the interface unless it is open; false once it could not be opened.
    bool open();
    void close();

    // Sends a command with the check byte filled in; no reply, no data.
    bool send(QByteArray packet);
    // Sends a command, then the block as output reports.
    bool writeBlock(QByteArray packet, const QByteArray &data);
    // Sends a command, reads its 9-byte reply (prepared as report id 0, the command and zeros,
    // or as the 9 bytes *reply holds on entry, which a short reply leaves in place) and then
    // length bytes of data in 64-byte chunks. Any chunk that is missing or short fails the
    // whole read; data then holds nothing usable.
    bool transaction(QByteArray packet, QByteArray *reply, QByteArray *data = nullptr, int length = 0);

    // Writes (commands, the commands of reads, blocks) that did not reach the keyboard since
    // the transport was made: an operation compares it before and after.
    int failedWrites() const { return writeFailures; }

    // Number of times the interface was opened (bench figure).
    int openCount() const { return opens; }

    // Sessions nest: only the outermost one closes the interface at its end.
    void beginSession() { ++sessions; }
    void endSession()
    {
        if (--sessions <= 0) {
            sessions = 0;
            close();
        }
    }

private:
    bool sendPacket(QByteArray packet, int pauseMs);
    int chunkPause(int otherwise) const { return timing.chunkPauseMs >= 0 ? timing.chunkPauseMs : otherwise; }
    int commandPause(int otherwise) const { return timing.commandPauseMs >= 0 ? timing.commandPauseMs : otherwise; }

    QString path;
    CheckByteRule checkByte;
    Timing timing;
    std::unique_ptr<HidHandle> handle;
    std::function<void()> openFailed;
    int opens = 0;
    int sessions = 0;
    int writeFailures = 0;
};

// Closes the transport's interface when the operation's scope ends; an operation made of
// others (a profile read, a macro walk) keeps the interface open through its parts.
class Session
{
public:
    explicit Session(Transport *transport) : t(transport)
    {
        if (t)
            t->beginSession();
    }
    ~Session()
    {
        if (t)
            t->endSession();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

private:
    Transport *t;
};

// Reads fixed-size event reports with one report id from the event interface on a thread of
// its own and hands each to the callback (on that thread). Stops when destroyed or stop() is
// called.
class EventReader
{
public:
    using Handler = std::function<void(const QByteArray &report)>;

    EventReader(const QString &eventPath, int reportSize, quint8 reportId, Handler handler);
    ~EventReader();
    EventReader(const EventReader &) = delete;
    EventReader &operator=(const EventReader &) = delete;

    void stop();
    bool isRunning() const;

private:
    std::unique_ptr<HidEventReader> reader;
};

} // namespace Keyboard
