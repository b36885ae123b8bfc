#pragma once

#include "sim/simstatefile.h"

#include <QByteArray>
#include <QList>
#include <QReadWriteLock>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The memory a simulator last gave, kept with the fields it was made from and given again
// while they are the same: the state file's keeper and the fuzz programs take it after
// reports that mostly change nothing of it. Fields: the simulator's own, with ==.
template <class Fields>
class SimMemoryCache
{
public:
    const SimMemory &take(Fields now, SimMemory (*build)(const Fields &))
    {
        if (!saved || !(saved->from == now)) {
            SimMemory memory = build(now);
            saved = Saved{std::move(now), std::move(memory)};
        }
        return saved->memory;
    }

private:
    struct Saved
    {
        Fields from;
        SimMemory memory;
    };
    std::optional<Saved> saved;
};

class SimBus;
class SimDevice;

// One interface of a simulated device.
struct SimInterface
{
    QString path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    quint16 usagePage = 0;
    quint16 usage = 0;
};

// A report the simulated device received (or was asked for).
struct SimReport
{
    enum Kind { FeatureSet, FeatureGet, Output };
    int interfaceIndex = -1;
    Kind kind = FeatureSet;
    QByteArray data;
};
// The received list grows by a report at a time: moved as bytes when it grows.
Q_DECLARE_TYPEINFO(SimReport, Q_RELOCATABLE_TYPE);

// Lets open handles outlive their device: the device clears the pointer (under the write lock)
// when it is destroyed, and every handle call holds the read lock.
struct SimDeviceAnchor
{
    QReadWriteLock lock;
    SimDevice *device = nullptr;
};

// A simulated USB device: a set of HID interfaces. A family's simulator derives from it and
// answers the requests of its protocol. Calls come from any thread; the handlers run with the
// device's lock held, so they may call queueInput but must not block.
class SimDevice
{
public:
    explicit SimDevice(QList<SimInterface> interfaces);
    virtual ~SimDevice();

    const QList<SimInterface> &interfaces() const { return ifaces; }
    int interfaceIndex(const QString &path) const;

    // Every report received, in order, with the interface it came in on.
    QList<SimReport> received() const;
    void clearReceived();

    // Queues an input report for reads on an interface.
    void queueInput(int interfaceIndex, const QByteArray &report);

    // Unplugs once this many more reports (feature or output) have been received; 0 unplugs at
    // the next one before it is handled. -1 disarms.
    void unplugAfterReports(int count);
    bool isPlugged() const;

    // Makes every read fail (-1) while the device stays plugged and its interfaces open, as a
    // device does that refuses its input reports.
    void setReadsFail(bool fail);
    bool readsFailing() const;
    // Fails every transfer of these kinds (nothing is handled or logged) until given an empty
    // list: a device that refuses what it is sent, or answers no request.
    void refuseTransfers(QList<SimReport::Kind> kinds);
    // Transfers refused so far.
    int refusedCount() const;

    // Reads asked of the device so far, on any interface.
    int readsAsked() const;
    // Reads now waiting for an input report.
    int readsWaiting() const;

    // Calls from the simulated handles. Each returns what hidapi would.
    int handleSendFeature(int interfaceIndex, const QByteArray &data);
    int handleGetFeature(int interfaceIndex, QByteArray &data);
    int handleWrite(int interfaceIndex, const QByteArray &data);
    // A read returns 0 at once while *cancelled holds (set by the handle's cancelRead, which
    // then calls wakeReaders).
    int handleRead(int interfaceIndex, QByteArray &data, int maxLength, int timeoutMs,
                   const std::atomic<bool> *cancelled = nullptr);
    void wakeReaders();

    std::shared_ptr<SimDeviceAnchor> deviceAnchor() const { return anchor; }

    // What the device keeps while unplugged (key tables, profiles, macros, lighting, options,
    // statistics) as named sections, and taking it back. restoreMemory returns false when the
    // sections do not fit the device; then it may hold part of them and is to be made anew.
    SimMemory memory() const;
    bool restoreMemory(const SimMemory &memory);
    // Called after every report the device handled, with its lock held (the state file's
    // keeper: the memory may have changed).
    void setChangeListener(std::function<void()> listener);

    // The device's release number and an interface's report descriptor, as enumeration and
    // the descriptor reader report them.
    virtual quint16 releaseNumber() const { return 0; }
    virtual QByteArray reportDescriptor(int interfaceIndex) const;

protected:
    // A feature report was sent (data[0] is the report id). Return false to fail the call.
    virtual bool onFeatureReport(int interfaceIndex, const QByteArray &data);
    // A feature report is asked for: reportId and the caller's buffer length. Return the report
    // (report id first) or nothing to fail the call.
    virtual std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length);
    // An output report arrived. Return false to fail the call.
    virtual bool onOutputReport(int interfaceIndex, const QByteArray &data);
    // A read is about to wait for an input report: the caller's length and time-out.
    virtual void onRead(int interfaceIndex, int maxLength, int timeoutMs);
    // A family's own (de)serialisation of its memory; a device that keeps nothing has none.
    virtual SimMemory saveMemory() const { return {}; }
    virtual bool loadMemory(const SimMemory &memory) { return memory.isEmpty(); }

private:
    friend class SimBus;
    bool countReport(); // false when the device is (now) unplugged
    void setPlugged(bool plugged);
    void noteChange();

    QList<SimInterface> ifaces;
    mutable std::recursive_mutex mutex;
    std::condition_variable_any inputArrived;
    QList<SimReport> log;
    std::vector<std::deque<QByteArray>> inputs;
    int unplugCountdown = -1;
    int reads = 0;
    int waiting = 0;
    bool readsFail = false;
    QList<SimReport::Kind> refusedKinds;
    int refusals = 0;
    bool refuses(SimReport::Kind kind) { return !refusedKinds.isEmpty() && refusesNow(kind); }
    bool refusesNow(SimReport::Kind kind);
    bool plugged = false;
    SimBus *bus = nullptr;
    std::function<void()> changeListener;
    std::shared_ptr<SimDeviceAnchor> anchor;
};
