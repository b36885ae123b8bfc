#include "platform/hid/hidbus.h"

#include "platform/hid/hidapibus.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcHid, "kelm.hid")

namespace {
QPointer<HidBus> installedBus;
HidapiBus *systemBus = nullptr;
bool systemBusEnded = false;
}

namespace {
// Forwards every call to the bus's own handle and notes what the device answered to a report.
class NotingHandle : public HidHandle
{
public:
    NotingHandle(std::unique_ptr<HidHandle> handle, quint16 vendor, quint16 product)
        : inner(std::move(handle)), vendorId(vendor), productId(product), notedPath(inner->path())
    {
    }
    int sendFeatureReport(const QByteArray &data) override { return noted(inner->sendFeatureReport(data)); }
    int getFeatureReport(QByteArray &data) override { return inner->getFeatureReport(data); }
    int write(const QByteArray &data) override { return noted(inner->write(data)); }
    int read(QByteArray &data, int maxLength, int timeoutMs) override { return inner->read(data, maxLength, timeoutMs); }
    void cancelRead() override { inner->cancelRead(); }
    void close() override { inner->close(); }
    QString path() const override { return notedPath; }

private:
    int noted(int result)
    {
        HidWrites::instance()->note(notedPath, vendorId, productId, result >= 0);
        return result;
    }
    std::unique_ptr<HidHandle> inner;
    quint16 vendorId;
    quint16 productId;
    QString notedPath;
};
} // namespace

namespace {
thread_local int askingDepth = 0;
}

HidWrites::Asking::Asking()
{
    ++askingDepth;
}

HidWrites::Asking::~Asking()
{
    --askingDepth;
}

HidWrites *HidWrites::instance()
{
    static HidWrites *writes = [] {
        auto *w = new HidWrites;
        // Its signal and its look at the turns belong to the GUI thread, whichever thread
        // sent the first report.
        if (QCoreApplication *app = QCoreApplication::instance())
            w->moveToThread(app->thread());
        return w;
    }();
    return writes;
}

HidWrites::Counts HidWrites::counts(const QString &path) const
{
    QMutexLocker lock(&mutex);
    return byPath.value(path);
}

quint64 HidWrites::takenThisTurn(const QString &path) const
{
    QMutexLocker lock(&mutex);
    return byPath.value(path).taken - atTurnStart.value(path).taken;
}

void HidWrites::endTurn()
{
    // A question the change asks runs a deeper loop: the change has not ended yet.
    if (QThread::currentThread()->loopLevel() > turnLoopLevel) {
        QTimer::singleShot(10, this, &HidWrites::endTurn);
        return;
    }
    turnEndPosted = false;
    QMutexLocker lock(&mutex);
    atTurnStart = byPath;
}

void HidWrites::note(const QString &path, quint16 vendorId, quint16 productId, bool taken)
{
    if (askingDepth > 0)
        return;
    const bool guiThread = thread() == QThread::currentThread();
    {
        QMutexLocker lock(&mutex);
        Counts &c = byPath[path];
        ++(taken ? c.taken : c.failed);
        // A report of another thread (a device's plug-in reads) is of no change on the GUI
        // thread's turn.
        if (!guiThread)
            atTurnStart[path] = c;
    }
    if (guiThread && !turnEndPosted) {
        turnEndPosted = true;
        turnLoopLevel = QThread::currentThread()->loopLevel();
        QTimer::singleShot(0, this, &HidWrites::endTurn);
    }
    if (taken)
        return;
    if (guiThread)
        emit notTaken(path, vendorId, productId);
    else
        QMetaObject::invokeMethod(this, [this, path, vendorId, productId] { emit notTaken(path, vendorId, productId); },
                                  Qt::QueuedConnection);
}

QList<HidDeviceInfo> HidBus::enumerate(quint16 vendorId, quint16 productId)
{
    const QList<HidDeviceInfo> found = enumerateInterfaces(vendorId, productId);
    QMutexLocker lock(&idsMutex);
    for (const HidDeviceInfo &info : found)
        idsByPath.insert(info.path, {info.vendorId, info.productId});
    return found;
}

std::unique_ptr<HidHandle> HidBus::open(const QString &path)
{
    std::unique_ptr<HidHandle> handle = openInterface(path);
    if (!handle)
        return handle;
    QMutexLocker lock(&idsMutex);
    if (!idsByPath.contains(path)) {
        lock.unlock();
        (void)enumerate(0, 0);
        lock.relock();
    }
    const QPair<quint16, quint16> ids = idsByPath.value(path);
    return std::make_unique<NotingHandle>(std::move(handle), ids.first, ids.second);
}

HidBus *HidBus::instance()
{
    if (installedBus)
        return installedBus;
    if (!systemBus) {
        if (systemBusEnded)
            qCWarning(lcHid) << "HID bus used after shutdown";
        systemBus = new HidapiBus;
    }
    return systemBus;
}

void HidBus::setInstance(HidBus *bus)
{
    installedBus = bus;
}

void HidBus::shutdown()
{
    delete systemBus;
    systemBus = nullptr;
    systemBusEnded = true;
}

QString HidBus::findInterface(quint16 vendorId, quint16 productId, quint16 usagePage, quint16 usage)
{
    const QList<HidDeviceInfo> list = enumerate(vendorId, productId);
    for (const HidDeviceInfo &info : list) {
        if (info.usagePage == usagePage && info.usage == usage)
            return info.path;
    }
    return QString();
}

QByteArray HidBus::reportDescriptor(const QString &path)
{
    // hidraw paths are "/dev/hidrawN"; the kernel publishes the descriptor beside the node.
    const QString node = QFileInfo(path).fileName();
    if (!path.startsWith(QLatin1String("/dev/")) || !node.startsWith(QLatin1String("hidraw")))
        return {};
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 MaxDescriptor = 4096; // the kernel's own limit
    return file.read(MaxDescriptor);
}

bool HidBus::lacksPermission(const QString &)
{
    return false;
}
