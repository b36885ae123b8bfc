#include "platform/hid/hidapibus.h"

#include <QFile>
#include <QSocketNotifier>

#include <hidapi.h>
#include <libudev.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

// hidapi waits in poll() and offers no way to end the wait early. A signal without SA_RESTART
// makes poll() return, so a reader blocked for a long slice can be stopped at once.
int wakeSignal()
{
    static const int sig = [] {
        const int s = SIGRTMIN + 7;
        struct sigaction action = {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(s, &action, nullptr);
        return s;
    }();
    return sig;
}

class HidapiHandle : public HidHandle
{
public:
    HidapiHandle(hid_device *device, QString path) : dev(device), devicePath(std::move(path)) {}
    ~HidapiHandle() override { close(); }

    int sendFeatureReport(const QByteArray &data) override
    {
        if (!dev || data.isEmpty())
            return -1;
        return hid_send_feature_report(dev, reinterpret_cast<const unsigned char *>(data.constData()),
                                       size_t(data.size()));
    }

    int getFeatureReport(QByteArray &data) override
    {
        if (!dev || data.isEmpty())
            return -1;
        const int n = hid_get_feature_report(dev, reinterpret_cast<unsigned char *>(data.data()),
                                             size_t(data.size()));
        if (n >= 0 && n < data.size())
            data.truncate(n);
        return n;
    }

    int write(const QByteArray &data) override
    {
        if (!dev || data.isEmpty())
            return -1;
        return hid_write(dev, reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    }

    int read(QByteArray &data, int maxLength, int timeoutMs) override
    {
        if (!dev || maxLength <= 0)
            return -1;
        data.resize(maxLength);
        {
            std::lock_guard<std::mutex> lock(readerMutex);
            if (cancelled) {
                data.clear();
                return 0;
            }
            readerThread = pthread_self();
            reading = true;
        }
        const int n = hid_read_timeout(dev, reinterpret_cast<unsigned char *>(data.data()), size_t(maxLength),
                                       timeoutMs);
        {
            std::lock_guard<std::mutex> lock(readerMutex);
            reading = false;
            if (cancelled) {
                data.clear();
                return 0;
            }
        }
        data.resize(qMax(n, 0));
        return n;
    }

    void cancelRead() override
    {
        const int sig = wakeSignal();
        std::lock_guard<std::mutex> lock(readerMutex);
        cancelled = true;
        // A signal that lands just before poll() starts is lost; callers repeat until the reader
        // has returned.
        if (reading)
            pthread_kill(readerThread, sig);
    }

    void close() override
    {
        if (dev)
            hid_close(dev);
        dev = nullptr;
    }

    QString path() const override { return devicePath; }

private:
    hid_device *dev;
    QString devicePath;
    std::mutex readerMutex;
    pthread_t readerThread{};
    bool reading = false;
    bool cancelled = false;
};

} // namespace

HidapiBus::HidapiBus()
{
    initialised = hid_init() == 0;
    if (!initialised)
        qCWarning(lcHid) << "hid_init failed";
    startMonitor();
}

HidapiBus::~HidapiBus()
{
    delete notifier;
    if (monitor)
        udev_monitor_unref(monitor);
    if (udevContext)
        udev_unref(udevContext);
    if (initialised)
        hid_exit();
}

QList<HidDeviceInfo> HidapiBus::enumerateInterfaces(quint16 vendorId, quint16 productId)
{
    QList<HidDeviceInfo> result;
    if (!initialised)
        return result;
    hid_device_info *list = hid_enumerate(vendorId, productId);
    for (hid_device_info *i = list; i; i = i->next) {
        HidDeviceInfo info;
        info.path = QString::fromLocal8Bit(i->path);
        info.vendorId = i->vendor_id;
        info.productId = i->product_id;
        info.interfaceNumber = i->interface_number;
        info.usagePage = i->usage_page;
        info.usage = i->usage;
        info.releaseNumber = i->release_number;
        result.append(info);
    }
    hid_free_enumeration(list);
    return result;
}

std::unique_ptr<HidHandle> HidapiBus::openInterface(const QString &path)
{
    if (!initialised)
        return nullptr;
    const QByteArray p = path.toLocal8Bit();
    hid_device *dev = hid_open_path(p.constData());
    if (!dev) {
        if (lacksPermission(path))
            qCWarning(lcHid) << "no permission to open" << path;
        else
            qCDebug(lcHid) << "cannot open" << path;
        return nullptr;
    }
    return std::make_unique<HidapiHandle>(dev, path);
}

bool HidapiBus::lacksPermission(const QString &path)
{
    // hidraw paths are device nodes; access() answers for this user with the node's ACL (the
    // udev rule's "uaccess" tag grants the user at the seat one).
    const QByteArray p = QFile::encodeName(path);
    return ::access(p.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

void HidapiBus::startMonitor()
{
    udevContext = udev_new();
    if (!udevContext)
        return;
    monitor = udev_monitor_new_from_netlink(udevContext, "udev");
    if (!monitor) {
        qCInfo(lcHid) << "no udev monitor; device changes are not noticed";
        return;
    }
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
    if (udev_monitor_enable_receiving(monitor) < 0) {
        qCInfo(lcHid) << "udev monitor cannot receive; device changes are not noticed";
        return;
    }
    notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { readMonitor(); });
}

void HidapiBus::readMonitor()
{
    bool changed = false;
    while (udev_device *d = udev_monitor_receive_device(monitor)) {
        changed = true;
        udev_device_unref(d);
    }
    if (changed)
        emit devicesChanged();
}
