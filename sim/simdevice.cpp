#include "sim/simdevice.h"

#include "sim/simbus.h"


SimDevice::SimDevice(QList<SimInterface> interfaces)
    : ifaces(std::move(interfaces)), inputs(size_t(ifaces.size())), anchor(std::make_shared<SimDeviceAnchor>())
{
    anchor->device = this;
}

SimDevice::~SimDevice()
{
    if (bus)
        bus->unplug(this);
    setPlugged(false);
    QWriteLocker locker(&anchor->lock);
    anchor->device = nullptr;
}

int SimDevice::interfaceIndex(const QString &path) const
{
    for (int i = 0; i < ifaces.size(); ++i) {
        if (ifaces.at(i).path == path)
            return i;
    }
    return -1;
}

QList<SimReport> SimDevice::received() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return log;
}

void SimDevice::clearReceived()
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    log.clear();
}

void SimDevice::queueInput(int interfaceIndex, const QByteArray &report)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    if (interfaceIndex < 0 || interfaceIndex >= ifaces.size())
        return;
    inputs[size_t(interfaceIndex)].push_back(report);
    inputArrived.notify_all();
}

void SimDevice::unplugAfterReports(int count)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    unplugCountdown = count;
}

bool SimDevice::isPlugged() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return plugged;
}

void SimDevice::setPlugged(bool value)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    plugged = value;
    if (!plugged) {
        for (auto &q : inputs)
            q.clear();
    }
    inputArrived.notify_all();
}

bool SimDevice::countReport()
{
    if (!plugged)
        return false;
    if (unplugCountdown == 0) {
        unplugCountdown = -1;
        plugged = false;
        for (auto &q : inputs)
            q.clear();
        inputArrived.notify_all();
        if (bus)
            bus->deviceUnpluggedItself(this);
        return false;
    }
    if (unplugCountdown > 0)
        --unplugCountdown;
    return true;
}

int SimDevice::handleSendFeature(int interfaceIndex, const QByteArray &data)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    if (!countReport() || data.isEmpty() || refuses(SimReport::FeatureSet))
        return -1;
    log.append({interfaceIndex, SimReport::FeatureSet, data});
    const bool ok = onFeatureReport(interfaceIndex, data);
    noteChange();
    return ok ? int(data.size()) : -1;
}

int SimDevice::handleGetFeature(int interfaceIndex, QByteArray &data)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    if (!countReport() || data.isEmpty() || refuses(SimReport::FeatureGet))
        return -1;
    log.append({interfaceIndex, SimReport::FeatureGet, data});
    std::optional<QByteArray> reply = featureReport(interfaceIndex, quint8(data.at(0)), int(data.size()));
    if (!reply)
        return -1;
    if (reply->size() > data.size())
        reply->truncate(data.size());
    data = std::move(*reply);
    return int(data.size());
}

int SimDevice::handleWrite(int interfaceIndex, const QByteArray &data)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    if (!countReport() || data.isEmpty() || refuses(SimReport::Output))
        return -1;
    log.append({interfaceIndex, SimReport::Output, data});
    const bool ok = onOutputReport(interfaceIndex, data);
    noteChange();
    return ok ? int(data.size()) : -1;
}

void SimDevice::onRead(int, int, int) {}

void SimDevice::setReadsFail(bool fail)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    readsFail = fail;
    inputArrived.notify_all();
}

bool SimDevice::readsFailing() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return readsFail;
}

void SimDevice::refuseTransfers(QList<SimReport::Kind> kinds)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    refusedKinds = std::move(kinds);
}

int SimDevice::refusedCount() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return refusals;
}

bool SimDevice::refusesNow(SimReport::Kind kind)
{
    if (!refusedKinds.contains(kind))
        return false;
    ++refusals;
    return true;
}

int SimDevice::readsAsked() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return reads;
}

int SimDevice::readsWaiting() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return waiting;
}

int SimDevice::handleRead(int interfaceIndex, QByteArray &data, int maxLength, int timeoutMs,
                          const std::atomic<bool> *cancelled)
{
    std::unique_lock<std::recursive_mutex> locker(mutex);
    ++reads;
    if (readsFail || interfaceIndex < 0 || interfaceIndex >= ifaces.size() || maxLength <= 0)
        return -1;
    onRead(interfaceIndex, maxLength, timeoutMs);
    auto &queue = inputs[size_t(interfaceIndex)];
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    // A device that starts refusing reads fails the read already waiting, as a real one does.
    const auto ready = [&] { return !plugged || readsFail || !queue.empty() || stopped(); };
    ++waiting;
    if (timeoutMs < 0)
        inputArrived.wait(locker, ready);
    else
        inputArrived.wait_for(locker, std::chrono::milliseconds(timeoutMs), ready);
    --waiting;
    if (!plugged || readsFail)
        return -1;
    if (queue.empty() || stopped()) {
        data.clear();
        return 0;
    }
    QByteArray &front = queue.front();
    if (front.size() > maxLength)
        front.truncate(maxLength);
    data = std::move(front);
    queue.pop_front();
    return int(data.size());
}

void SimDevice::wakeReaders()
{
    // Taking the lock orders the wake-up after a reader's test of its predicate.
    { std::lock_guard<std::recursive_mutex> locker(mutex); }
    inputArrived.notify_all();
}

bool SimDevice::onFeatureReport(int, const QByteArray &)
{
    return true;
}

std::optional<QByteArray> SimDevice::featureReport(int, quint8 reportId, int length)
{
    QByteArray reply(length, '\0');
    reply[0] = char(reportId);
    return reply;
}

bool SimDevice::onOutputReport(int, const QByteArray &)
{
    return true;
}

QByteArray SimDevice::reportDescriptor(int) const
{
    return {};
}

SimMemory SimDevice::memory() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return saveMemory();
}

bool SimDevice::restoreMemory(const SimMemory &memory)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return loadMemory(memory);
}

void SimDevice::setChangeListener(std::function<void()> listener)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    changeListener = std::move(listener);
}

void SimDevice::noteChange()
{
    if (changeListener)
        changeListener();
}
