#include "platform/kaptel/kaptel.h"

#include "platform/hid/hidbus.h"
#include "platform/kaptel/kaptelreport.h"
#include "platform/winmsg/winmsg.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <array>
#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcKaptel, "kelm.kaptel")

namespace {

// A read waits until the headset reports; closing cancels it, so the caller's window never
// waits for it and an idle headset costs no wake-up.
constexpr int readTimeoutMs = -1;
constexpr int readLength = 64;

// Hands messages from the reader thread to the endpoint, on the endpoint's thread.
class Poster : public QObject
{
public:
    explicit Poster(MessageEndpoint *endpoint) : window(endpoint) {}

    void post(quint32 message, quint64 wParam)
    {
        QMetaObject::invokeMethod(
            this,
            [this, message, wParam] {
                if (!window)
                    return;
                WindowMessage m;
                m.message = message;
                m.wParam = wParam;
                window->deliver(m, nullptr);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<MessageEndpoint> window;
};

class Reader : public QThread
{
public:
    Reader(std::shared_ptr<HidHandle> device, Poster *poster, std::array<quint32, 9> messages)
        : handle(std::move(device)), target(poster), numbers(messages)
    {
    }

    std::atomic<bool> stopping{false};
    // Set as the last thing the thread does. QThread::wait() ends on a lock inside Qt that
    // ThreadSanitizer cannot see; reading this after it makes the reader's end visible to it
    // before the owner frees what the reader used.
    std::atomic<bool> ended{false};

protected:
    void run() override
    {
        readUntilStopped();
        ended.store(true, std::memory_order_release);
    }

private:
    void readUntilStopped()
    {
        std::optional<KaptelReport::Input> last;
        QByteArray report;
        while (!stopping) {
            const int n = handle->read(report, readLength, readTimeoutMs);
            if (n < 0) {
                // Gone or refusing: the device-change notice tells the window.
                qCDebug(lcKaptel) << "headset read failed";
                return;
            }
            if (n == 0)
                continue;
            const std::optional<KaptelReport::Input> input = KaptelReport::parseInput(report);
            if (!input) {
                qCDebug(lcKaptel) << "ignored headset report" << report.toHex(' ');
                continue;
            }
            for (const KaptelReport::Event &e : KaptelReport::changes(last, *input))
                target->post(numbers[size_t(e.kind)], e.wParam);
            last = input;
        }
    }

    std::shared_ptr<HidHandle> handle;
    Poster *target;
    std::array<quint32, 9> numbers;
};

struct Session
{
    QPointer<MessageEndpoint> window;
    std::array<quint32, 9> messages{};
    quint16 vendorId = 0;
    quint16 productId = 0;
    bool detecting = false;
    // The open headset, while it is there.
    QString path;
    std::shared_ptr<HidHandle> handle;
    std::unique_ptr<Poster> poster;
    std::unique_ptr<Reader> reader;
};

QMutex sessionMutex;

Session &session()
{
    static Session s;
    return s;
}

quint32 messageOf(const Session &s, KaptelReport::EventKind kind)
{
    return s.messages[size_t(kind)];
}

void closeHeadset(Session &s)
{
    if (s.reader) {
        s.reader->stopping = true;
        // A cancel that lands just before the read starts waiting is repeated.
        do
            s.handle->cancelRead();
        while (!s.reader->wait(20));
        while (!s.reader->ended.load(std::memory_order_acquire)) {
        }
        s.reader.reset();
    }
    if (s.handle) {
        s.handle->close();
        s.handle.reset();
    }
    s.path.clear();
}

// The chip's buttons come on its consumer-control interface; a device without one is read on
// its first interface.
constexpr quint16 consumerPage = 0x000C;
constexpr quint16 consumerControl = 0x0001;

QString findHeadset(const Session &s)
{
    const QList<HidDeviceInfo> found = HidBus::instance()->enumerate(s.vendorId, s.productId);
    for (const HidDeviceInfo &info : found) {
        if (info.usagePage == consumerPage && info.usage == consumerControl)
            return info.path;
    }
    return found.isEmpty() ? QString() : found.first().path;
}

bool openHeadset(Session &s, const QString &path)
{
    std::unique_ptr<HidHandle> opened = HidBus::instance()->open(path);
    if (!opened) {
        qCWarning(lcKaptel) << "cannot open the headset" << path;
        return false;
    }
    s.path = path;
    s.handle = std::shared_ptr<HidHandle>(std::move(opened));
    s.reader = std::make_unique<Reader>(s.handle, s.poster.get(), s.messages);
    s.reader->start();
    s.poster->post(messageOf(s, KaptelReport::EventKind::Arrived), 0);
    return true;
}

void endDetection(Session &s)
{
    closeHeadset(s);
    s.poster.reset(); // drops what the reader queued and did not deliver yet
    s.detecting = false;
    s.window.clear();
}

} // namespace

int StartDeviceDetection(MessageEndpoint *window, const unsigned int messages[9], unsigned short vendorId,
                         unsigned short productId)
{
    QMutexLocker lock(&sessionMutex);
    Session &s = session();
    endDetection(s);
    if (!window || !messages)
        return 0;
    s.window = window;
    for (size_t i = 0; i < s.messages.size(); ++i)
        s.messages[i] = messages[i];
    s.vendorId = vendorId;
    s.productId = productId;
    s.poster = std::make_unique<Poster>(window);
    const QString path = findHeadset(s);
    if (path.isEmpty() || !openHeadset(s, path)) {
        endDetection(s);
        return 0;
    }
    s.detecting = true;
    return 1;
}

int SetGPIOState(int value, int mask)
{
    QMutexLocker lock(&sessionMutex);
    Session &s = session();
    const std::optional<QByteArray> report = KaptelReport::gpioOutput(value, mask);
    if (!s.handle || !report)
        return 0;
    return s.handle->write(*report) == KaptelReport::outputLength ? 1 : 0;
}

int CloseDevice()
{
    QMutexLocker lock(&sessionMutex);
    endDetection(session());
    return 1;
}

int HandleUsbDeviceChange(quint64 wParam, qint64 lParam)
{
    Q_UNUSED(wParam);
    Q_UNUSED(lParam);
    QMutexLocker lock(&sessionMutex);
    Session &s = session();
    if (!s.detecting)
        return 0;
    const QString present = findHeadset(s);
    if (!s.path.isEmpty() && present != s.path) {
        closeHeadset(s);
        s.poster->post(messageOf(s, KaptelReport::EventKind::Removed), 0);
    }
    if (s.path.isEmpty() && !present.isEmpty())
        openHeadset(s, present);
    return 1;
}
