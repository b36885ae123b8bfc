#include "devices/keyboard/keyboardtransport.h"

#include "sim/simbus.h"
#include "sim/simdevice.h"

#include <QTest>

namespace {

constexpr int StaleChunks = 5000;

// Answers every read command with a chunk cut short, then keeps chunks of a broken block coming.
class ChattyKeyboard : public SimDevice
{
public:
    ChattyKeyboard() : SimDevice({{QStringLiteral("chatty/0"), 0x1B80, 0xB409, 0, 0xFF00, 1}}) {}

protected:
    bool onFeatureReport(int iface, const QByteArray &) override
    {
        queueInput(iface, QByteArray(10, '\x11'));
        for (int i = 0; i < StaleChunks; ++i)
            queueInput(iface, QByteArray(Keyboard::ChunkSize, '\x22'));
        return true;
    }
    std::optional<QByteArray> featureReport(int, quint8 reportId, int length) override
    {
        QByteArray reply(length, '\0');
        reply[0] = char(reportId);
        return reply;
    }
};

quint8 noCheck(const QByteArray &)
{
    return 0;
}

} // namespace

class TestKeyboardTransport : public QObject
{
    Q_OBJECT
private slots:
    // A read whose block broke drops what is left of it, but no more than a bounded number of
    // chunks: a keyboard that keeps sending does not hold the program in the read.
    void brokenBlockDrainsABoundedNumberOfChunks();
};

void TestKeyboardTransport::brokenBlockDrainsABoundedNumberOfChunks()
{
    SimBus bus;
    HidBus::setInstance(&bus);
    ChattyKeyboard keyboard;
    bus.plug(&keyboard);
    {
        Keyboard::Transport transport(QStringLiteral("chatty/0"), noCheck);
        QByteArray reply;
        QByteArray data;
        QVERIFY(!transport.transaction(QByteArray(Keyboard::PacketSize, '\0'), &reply, &data, 2 * Keyboard::ChunkSize));
    }
    // What the drain left is still there to be read.
    std::unique_ptr<HidHandle> handle = bus.open(QStringLiteral("chatty/0"));
    QVERIFY(handle);
    int left = 0;
    QByteArray chunk;
    while (left <= StaleChunks && handle->read(chunk, Keyboard::ChunkSize, 0) > 0)
        ++left;
    QCOMPARE(left, StaleChunks - 1024);
    handle.reset();
    bus.unplug(&keyboard);
    HidBus::setInstance(nullptr);
}

QTEST_MAIN(TestKeyboardTransport)
#include "tst_keyboardtransport.moc"
