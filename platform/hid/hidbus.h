#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcHid)

// One HID interface of a device, as enumeration reports it.
struct HidDeviceInfo
{
    QString path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    quint16 usagePage = 0;
    quint16 usage = 0;
    quint16 releaseNumber = 0; // the device's release number (bcdDevice)
};

// An open HID interface. Every call returns what hidapi would: a byte count, 0 for a read that
// timed out, -1 for an error (the device is gone or refused the request).
class HidHandle
{
public:
    virtual ~HidHandle() = default;

    // data[0] is the report id; the rest is the report.
    virtual int sendFeatureReport(const QByteArray &data) = 0;
    // data[0] holds the report id on entry and data.size() is the buffer length; on success the
    // report is written into data (report id first) and its length returned.
    virtual int getFeatureReport(QByteArray &data) = 0;
    // An output report, data[0] the report id.
    virtual int write(const QByteArray &data) = 0;
    // Waits up to timeoutMs (-1 waits for ever) for one input report of at most maxLength bytes.
    virtual int read(QByteArray &data, int maxLength, int timeoutMs) = 0;
    // Callable from any thread while another thread reads: that read, and every later one,
    // returns at once (0, or -1 where the wait could only end as an error), so a reader can
    // wait long without making its owner wait to stop it. A caller may repeat it.
    virtual void cancelRead() = 0;
    virtual void close() = 0;

    virtual QString path() const = 0;
};

// What the devices answered to the reports the program sent them. Every output and feature
// report any family sends passes through here (HidBus::open hands out handles that note it), so
// the step that tells the user of a change that did not reach the device (the device window's)
// does not depend on each road remembering to.
class HidWrites : public QObject
{
    Q_OBJECT
public:
    static HidWrites *instance();

    // The reports an interface took and did not take since the program started.
    struct Counts
    {
        quint64 taken = 0;
        quint64 failed = 0;
    };
    Counts counts(const QString &path) const;
    // The reports the interface took on the GUI thread since control last went back to its
    // event loop: those of the change that runs now (a change's reports go out from one call).
    quint64 takenThisTurn(const QString &path) const;

    // While one lives on a thread, the reports sent on it ask the device for something (a read
    // request) and change nothing: they are not noted. A transport's read wraps its request in one.
    class Asking
    {
    public:
        Asking();
        ~Asking();
        Asking(const Asking &) = delete;
        Asking &operator=(const Asking &) = delete;
    };

    // Called by the handles, on any thread.
    void note(const QString &path, quint16 vendorId, quint16 productId, bool taken);
    // Called by the handles before each request; false when it is held back.
    bool admit(const QString &path, quint16 vendorId, quint16 productId);

    // The GUI thread answers while its device waits: a pause between reports sent there runs the
    // event loop for the pause's length (never shorter), so every window paints and takes input
    // meanwhile. While it does, the interfaces of the change that paused take nothing from what
    // the loop runs (a hot key, a timer): such a request is answered -1 unsent (heldBack).
    void waitAnswering(int ms);
    // Whether the GUI thread's pauses answer: on unless turned off, and never while a
    // NoAnswering lives (a device going away must not meet events in its destructor).
    static bool answers();
    static void setAnswers(bool on);
    class NoAnswering
    {
    public:
        NoAnswering();
        ~NoAnswering();
        NoAnswering(const NoAnswering &) = delete;
        NoAnswering &operator=(const NoAnswering &) = delete;
    };
    // True while a pause that answers is on the GUI thread's stack: what the loop runs now is
    // inside a change, whose device and window must outlive it.
    static bool answering();
    // Runs f now, or, while answering, once every change that paused has come back to its event
    // loop. Dropped when context is gone by then.
    static void whenUnwound(QObject *context, std::function<void()> f);
    // While answering, f runs once the change has ended (as whenUnwound) and true is given: the
    // caller does nothing now. Else false, and f is not run.
    static bool putOffWhileAChangeWaits(QObject *context, std::function<void()> f);
    // What found the change not yet back in its loop looks again: as soon as it is, while
    // answering; else in ms.
    static void lookAgainLater(QObject *context, int ms, std::function<void()> f);
    // Whether a request to the interface, made on the GUI thread now, is held back.
    bool heldBack(const QString &path) const;

signals:
    // A report was not taken (refused, or the device is gone): emitted at once on the GUI
    // thread, from inside the call that sent it; queued to it from any other.
    void notTaken(const QString &path, quint16 vendorId, quint16 productId);
    // A change on the interface paused and the loop answers meanwhile (on), and the change has
    // come back to its event loop (off). The device's window takes no input while on.
    void held(const QString &path, quint16 vendorId, quint16 productId, bool on);

private:
    HidWrites() = default;
    // Runs once control is back in the event loop the turn's first report was sent from.
    void endTurn();
    mutable QMutex mutex;
    QHash<QString, Counts> byPath;
    // byPath as it was when the turn began.
    QHash<QString, Counts> atTurnStart;
    // GUI thread only.
    bool turnEndPosted = false;
    int turnLoopLevel = 0;

    // The GUI thread's changes and the pauses that answer (hidbus.cpp).
    void endCheck(const QString &path);
    void runUnwound();
    void answerFor(int ms);
};

// One change a road makes on a device, run by the write step: the road gives what sends it,
// what the program's copy and settings become once the device took it, and how to ask the device
// what it holds when the change was cut part way. The copy never changes for reports the device
// did not take: the step, not each road, keeps it to what the device holds.
class HidChange
{
public:
    enum class End {
        // Every report reached the device and the sending answered success: committed.
        Taken,
        // Nothing reached the device: the copy is as it was (after undo).
        Refused,
        // Cut part way and asked again: the copy is what the device answered.
        ReadBack,
        // Cut part way and the device could not be asked: what it holds is not known.
        Unknown,
    };

    // Sends the change; false when a report failed or the device refused it in its answer.
    HidChange &send(std::function<bool()> f);
    // The copy's and settings' new value: run only when the change was taken.
    HidChange &commit(std::function<void()> f);
    // Puts back what a layer beneath changed before sending (a library that keeps what it
    // sent): run when the change was refused or cut, before any read-back.
    HidChange &undo(std::function<void()> f);
    // Reads what the device holds into the copy; false when it could not be asked.
    HidChange &readBack(std::function<bool()> f);

    // Sends, then commits, undoes or reads back as the device answered.
    End run();
    // The reports of the change the device took and did not take (known once run).
    HidWrites::Counts reports() const { return noted; }

    // The reports a live change on this thread counts (called by HidWrites::note).
    static void countOnThisThread(quint16 productId, bool taken);

private:
    std::function<bool()> sender;
    std::function<void()> committer;
    std::function<void()> undoer;
    std::function<bool()> reader;
    HidWrites::Counts noted;
    // The device whose reports count: the one the change's first report went to (a pause of the
    // change may let another device's change run meanwhile).
    int productId = -1;
    HidChange *outer = nullptr;
};

// Enumeration and opening of HID interfaces, plus the "HID devices changed" notice.
class HidBus : public QObject
{
    Q_OBJECT
public:
    // The bus the program uses: the system's (hidapi) unless a test installed another.
    static HidBus *instance();
    // Installs a bus (the simulated one in tests); null goes back to the system bus.
    // The caller keeps ownership.
    static void setInstance(HidBus *bus);
    // Ends the system bus (hid_exit) once, after every device and reader is gone.
    static void shutdown();

    // Interfaces with these ids; 0 matches any vendor or product.
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId);
    // Null when the interface cannot be opened. What the device answers to each report sent
    // through the handle is noted in HidWrites.
    std::unique_ptr<HidHandle> open(const QString &path);
    // True when the interface is present but this user is not allowed to open it, so that the
    // program can say what is wrong instead of showing nothing. A bus without permissions
    // never lacks one.
    virtual bool lacksPermission(const QString &path);

    // The interface's report descriptor, or nothing when it cannot be read. The system bus reads
    // it from sysfs (hidapi of this release cannot return it).
    virtual QByteArray reportDescriptor(const QString &path);

    // First interface of vendorId/productId on usagePage/usage, or an empty path.
    QString findInterface(quint16 vendorId, quint16 productId, quint16 usagePage, quint16 usage);

signals:
    // Emitted on the GUI thread when HID interfaces arrived or went away.
    void devicesChanged();

protected:
    explicit HidBus(QObject *parent = nullptr) : QObject(parent) {}
    // The bus's own enumeration and opening.
    virtual QList<HidDeviceInfo> enumerateInterfaces(quint16 vendorId, quint16 productId) = 0;
    virtual std::unique_ptr<HidHandle> openInterface(const QString &path) = 0;

private:
    // The ids of every interface enumeration met, by path: a handle names its device with them.
    mutable QMutex idsMutex;
    QHash<QString, QPair<quint16, quint16>> idsByPath;
};
