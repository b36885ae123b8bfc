#pragma once

#include "devices/drask/draskcommands.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

class HidEventReader;
class HidHandle;

// The command interface of one mouse of the Drask design: opened by the first command of an
// operation, closed at its end (Scope). A failed open loses the interface for the object's life.
// Every result is checked: a report not sent whole, a reply or block that did not arrive gives
// nothing, never the buffer's own bytes.
class DraskTransport
{
public:
    // The last match wins, as with several collections of one mouse.
    struct Paths
    {
        QString command;
        QString event;
    };
    static Paths find(quint16 productId);
    // The reader of the event interface; each whole event report reaches event as one number.
    static std::unique_ptr<HidEventReader> eventReader(const QString &name, const QString &path,
                                                       std::function<void(uint)> event);

    // lost runs once, when an open fails.
    DraskTransport(QString path, std::function<void()> lost);
    ~DraskTransport();
    DraskTransport(const DraskTransport &) = delete;
    DraskTransport &operator=(const DraskTransport &) = delete;

    bool hasInterface() const { return !commandPath.isEmpty(); }
    void close();
    // Writes (commands, blocks, reports) that did not reach the mouse since the object was made:
    // an operation compares it before and after to know the mouse took every write.
    int failedWrites() const { return writeFailures; }
    // The same count of writes that reached it.
    int takenWrites() const { return writesTaken; }
    // The same count of reads that did not come back whole, and of those the reads whose request
    // the mouse took: it is there, but gave no answer.
    int failedReads() const { return readFailures; }
    int unansweredReads() const { return readsUnanswered; }

    // A write command.
    bool send(const QByteArray &request);
    // The 9-byte reply of a read command.
    std::optional<QByteArray> exchange(const QByteArray &request);
    // A read command, its reply and its input reports; reply, when given, receives the reply.
    // Input still waiting from an earlier read is dropped first.
    // On a failed step the bytes read so far come with complete = false.
    struct PartialRead
    {
        QByteArray data;
        bool complete = false;
    };
    PartialRead readSome(const QByteArray &request, const DraskCommands::BlockRead &layout, QByteArray *reply = nullptr);
    std::optional<QByteArray> readBlocks(const QByteArray &request, const DraskCommands::BlockRead &layout,
                                         QByteArray *reply = nullptr);
    // A write command, then the data as 33-byte reports, with the mouse's pauses.
    bool writeBlocks(const QByteArray &request, const QByteArray &data, int bytes);
    // A write command followed by one output report (the DPI table).
    bool writeReport(const QByteArray &request, const QByteArray &report);

    // Asks the mouse for a profile, then reads the one it is on: the index the mouse reports
    // wins over the one asked for. Nothing reported when no answer came.
    struct ProfileSwitch
    {
        bool sent = false;
        std::optional<quint8> reported;
    };
    ProfileSwitch switchProfile(quint8 profile);
    // The switch to profile `index` of the mouse's `count`, carried to its end: the profile the
    // mouse reports becomes `current` (one past its profiles is ignored), activate() then gives
    // the current profile's settings and `window` says how the switch ended. True when taken.
    bool switchProfileTold(quint8 index, int count, quint8 &current, QObject *window,
                           const std::function<void()> &activate);

    // Closes the interface when the operation that opened it ends, on every return path.
    class Scope
    {
    public:
        explicit Scope(DraskTransport &transport) : transport(transport) {}
        ~Scope() { transport.close(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        DraskTransport &transport;
    };

private:
    HidHandle *open();
    // Drops input reports already waiting, each of at most length bytes.
    void drainInput(int length);
    bool sendRequest(const QByteArray &request);
    bool counted(bool written);

    QString commandPath;
    std::function<void()> onLost;
    std::unique_ptr<HidHandle> handle;
    int writeFailures = 0;
    int writesTaken = 0;
    int readFailures = 0;
    int readsUnanswered = 0;
};
