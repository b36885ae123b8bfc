#include "platform/hid/hidbus.h"

#include "platform/hid/hidapibus.h"
#include "platform/hid/hidpacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <utility>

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
    int sendFeatureReport(const QByteArray &data) override
    {
        return admitted() ? noted(inner->sendFeatureReport(data)) : -1;
    }
    int getFeatureReport(QByteArray &data) override { return admitted() ? inner->getFeatureReport(data) : -1; }
    int write(const QByteArray &data) override { return admitted() ? noted(inner->write(data)) : -1; }
    int read(QByteArray &data, int maxLength, int timeoutMs) override
    {
        return admitted() ? inner->read(data, maxLength, timeoutMs) : -1;
    }
    void cancelRead() override { inner->cancelRead(); }
    void close() override { inner->close(); }
    QString path() const override { return notedPath; }

private:
    bool admitted() { return HidWrites::instance()->admit(notedPath, vendorId, productId); }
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

namespace {
// The innermost change running on the thread; each counts its own and its inner ones' reports.
thread_local HidChange *runningChange = nullptr;
}

HidChange &HidChange::send(std::function<bool()> f)
{
    sender = std::move(f);
    return *this;
}

HidChange &HidChange::commit(std::function<void()> f)
{
    committer = std::move(f);
    return *this;
}

HidChange &HidChange::undo(std::function<void()> f)
{
    undoer = std::move(f);
    return *this;
}

HidChange &HidChange::readBack(std::function<bool()> f)
{
    reader = std::move(f);
    return *this;
}

void HidChange::countOnThisThread(quint16 productId, bool taken)
{
    for (HidChange *c = runningChange; c; c = c->outer) {
        if (c->productId < 0)
            c->productId = productId;
        if (c->productId == productId)
            ++(taken ? c->noted.taken : c->noted.failed);
    }
}

HidChange::End HidChange::run()
{
    noted = {};
    productId = -1;
    outer = runningChange;
    runningChange = this;
    const bool sent = sender ? sender() : true;
    runningChange = outer;
    outer = nullptr;
    if (sent && noted.failed == 0) {
        if (committer)
            committer();
        return End::Taken;
    }
    if (undoer)
        undoer();
    // A change none of whose reports reached the device left it as it was.
    if (noted.taken == 0)
        return End::Refused;
    return reader && reader() ? End::ReadBack : End::Unknown;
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
    // A question the change asks runs a deeper loop, and so does a pause of it: the change has
    // not ended yet.
    if (QThread::currentThread()->loopLevel() > turnLoopLevel) {
        lookAgainLater(this, 10, [this] { endTurn(); });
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
    HidChange::countOnThisThread(productId, taken);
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

// --- the GUI thread answering while its device waits ---

namespace {
// Touched on the GUI thread only.
struct GuiTalk
{
    // The interfaces changes on the GUI thread talk to, with the loop level each change runs at.
    QHash<QString, int> levelByPath;
    QHash<QString, QPair<quint16, quint16>> idsByPath;
    // What each answering pause on the stack holds.
    QList<QSet<QString>> frames;
    QSet<QString> heldShown;
    QList<QPair<QPointer<QObject>, std::function<void()>>> unwound;
    bool unwoundPosted = false;
    // What is to run once the changes unwound was met inside a pause: it is looked at again as
    // each pause ends, not on a timer, so it runs as soon as the change is back in its loop.
    bool unwoundAtPop = false;
    qint64 answeredAtNs = 0;
};

GuiTalk &talk()
{
    static GuiTalk t;
    return t;
}

std::atomic<bool> answersOn{true};
int noAnsweringDepth = 0;
// The application quit: every event loop of the GUI thread ends as soon as it starts.
bool loopsEnded = false;
// A change that sends without pausing still lets the loop run this often.
constexpr qint64 ReportAnswerNs = 30 * 1000 * 1000;

qint64 realNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}
} // namespace

HidWrites::NoAnswering::NoAnswering()
{
    if (onGuiThread())
        ++noAnsweringDepth;
}

HidWrites::NoAnswering::~NoAnswering()
{
    if (onGuiThread())
        --noAnsweringDepth;
}

bool HidWrites::answers()
{
    return answersOn.load() && onGuiThread() && noAnsweringDepth == 0 && !loopsEnded
        && !QCoreApplication::closingDown();
}

void HidWrites::setAnswers(bool on)
{
    answersOn.store(on);
}

bool HidWrites::answering()
{
    return onGuiThread() && !talk().frames.isEmpty();
}

bool HidWrites::heldBack(const QString &path) const
{
    if (thread() != QThread::currentThread())
        return false;
    for (const QSet<QString> &frame : talk().frames) {
        if (frame.contains(path))
            return true;
    }
    return false;
}

bool HidWrites::admit(const QString &path, quint16 vendorId, quint16 productId)
{
    if (thread() != QThread::currentThread())
        return true;
    if (heldBack(path)) {
        qCDebug(lcHid) << "held back while a change on it waits:" << path;
        return false;
    }
    GuiTalk &t = talk();
    if (!t.levelByPath.contains(path)) {
        t.levelByPath.insert(path, QThread::currentThread()->loopLevel());
        t.idsByPath.insert(path, {vendorId, productId});
        t.answeredAtNs = realNs();
        QTimer::singleShot(0, this, [this, path] { endCheck(path); });
    } else if (!HidPacing::skips() && answers() && realNs() - t.answeredAtNs >= ReportAnswerNs) {
        answerFor(0);
    }
    return true;
}

void HidWrites::endCheck(const QString &path)
{
    GuiTalk &t = talk();
    const auto level = t.levelByPath.constFind(path);
    if (level == t.levelByPath.cend())
        return;
    // Run by a loop the change paused in: it has not ended yet.
    if (QThread::currentThread()->loopLevel() > *level) {
        lookAgainLater(this, 10, [this, path] { endCheck(path); });
        return;
    }
    t.levelByPath.remove(path);
    const QPair<quint16, quint16> ids = t.idsByPath.take(path);
    if (t.heldShown.remove(path))
        emit held(path, ids.first, ids.second, false);
}

void HidWrites::answerFor(int ms)
{
    GuiTalk &t = talk();
    const int level = QThread::currentThread()->loopLevel();
    QSet<QString> frame;
    for (auto it = t.levelByPath.cbegin(); it != t.levelByPath.cend(); ++it) {
        if (it.value() == level)
            frame.insert(it.key());
    }
    for (const QString &path : std::as_const(frame)) {
        if (t.heldShown.contains(path))
            continue;
        t.heldShown.insert(path);
        const QPair<quint16, quint16> ids = t.idsByPath.value(path);
        emit held(path, ids.first, ids.second, true);
    }
    t.frames.append(frame);
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(ms);
        loop.exec();
        if (timer.isActive()) {
            // Ended before its time: the application quit. From now on nothing waits in a loop;
            // what this caller waits for (a page compiled on the loader thread) still comes as
            // posted events.
            loopsEnded = true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
        }
    }
    t.frames.removeLast();
    t.answeredAtNs = realNs();
    if (std::exchange(t.unwoundAtPop, false))
        QTimer::singleShot(0, this, &HidWrites::runUnwound);
}

void HidWrites::waitAnswering(int ms)
{
    const qint64 start = realNs();
    answerFor(ms);
    // The loop ends early when the program quits; the device still gets its whole pause.
    const qint64 left = qint64(ms) * 1000000 - (realNs() - start);
    if (left > 0)
        QThread::usleep(ulong(left / 1000) + 1);
}

void HidWrites::whenUnwound(QObject *context, std::function<void()> f)
{
    if (!answering()) {
        f();
        return;
    }
    GuiTalk &t = talk();
    t.unwound.append({QPointer<QObject>(context), std::move(f)});
    if (!t.unwoundPosted) {
        t.unwoundPosted = true;
        QTimer::singleShot(0, instance(), &HidWrites::runUnwound);
    }
}

bool HidWrites::putOffWhileAChangeWaits(QObject *context, std::function<void()> f)
{
    if (!answering())
        return false;
    whenUnwound(context, std::move(f));
    return true;
}

void HidWrites::lookAgainLater(QObject *context, int ms, std::function<void()> f)
{
    if (!putOffWhileAChangeWaits(context, f))
        QTimer::singleShot(ms, context, std::move(f));
}

void HidWrites::runUnwound()
{
    GuiTalk &t = talk();
    if (!t.frames.isEmpty()) {
        t.unwoundAtPop = true;
        return;
    }
    t.unwoundPosted = false;
    const auto due = std::exchange(t.unwound, {});
    for (const auto &[context, f] : due) {
        if (context)
            f();
    }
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
