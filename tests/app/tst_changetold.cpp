#include "framework/devicewindow/devicepagewindow.h"
#include "platform/hid/hidbus.h"
#include "tests/app/openwindow.h"
#include "tests/kit/faultrig.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Every report a device does not take reaches one step in its window: a change that ended
// without a word of it is told in a sentence of the window's own, and the page reads the
// device's copy again. Here the writes come from no road at all (straight through the bus, as a
// road that forgot to tell would send them), so only that step can tell them.
class TestChangeTold : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void untoldFailureIsTold_data();
    void untoldFailureIsTold();
    void toldOnceTheQuestionIsAnswered();
    void goneMidChangeIsToldAsNotKnown_data();
    void goneMidChangeIsToldAsNotKnown();
};

namespace {

struct Rig
{
    explicit Rig(quint16 productId, DeviceFault fault, int reports = 0)
        : window(productId, [this, fault, reports](SimDevice *d) {
              rig = std::make_unique<FaultRig>(d, fault, reports);
              rig->start();
          })
    {
    }
    bool open()
    {
        if (!window.open())
            return false;
        page = qobject_cast<DevicePageWindow *>(window.window.data());
        rig->started();
        return page;
    }
    // A report the device takes (one it took at the start, sent again), sent as one turn of the
    // event loop sends it (a slot the page called, a timer), reports times over.
    void sendInATurn(bool asking, const std::function<void()> &after = {}, int reports = 1)
    {
        SimDevice *sim = rig->device();
        SimReport sent;
        for (const SimReport &r : sim->received()) {
            if (r.kind == SimReport::FeatureSet)
                sent = r;
        }
        QVERIFY2(sent.interfaceIndex >= 0, "the device took no report at the start");
        const QString path = sim->interfaces().at(sent.interfaceIndex).path;
        QTimer::singleShot(0, page, [path, data = sent.data, asking, after, reports] {
            std::unique_ptr<HidHandle> handle = HidBus::instance()->open(path);
            QVERIFY(handle);
            std::optional<HidWrites::Asking> ask;
            if (asking)
                ask.emplace();
            for (int i = 0; i < reports; ++i)
                handle->sendFeatureReport(data);
            if (after)
                after();
        });
    }

    std::unique_ptr<FaultRig> rig;
    OpenWindow window;
    DevicePageWindow *page = nullptr;
};

} // namespace

void TestChangeTold::untoldFailureIsTold_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<bool>("asking");
    QTest::addColumn<bool>("toldByTheChange");
    QTest::addColumn<QString>("told");
    const QString mouse = QStringLiteral("The mouse did not take the change; the page shows what it holds.");
    const QString keyboard = QStringLiteral("The keyboard did not take the change; the page shows what it holds.");
    QTest::newRow("a mouse's write") << quint16(0xB401) << false << false << mouse;
    QTest::newRow("a keyboard's write") << quint16(0xB409) << false << false << keyboard;
    QTest::newRow("a mouse of another design") << quint16(0xB50A) << false << false << mouse;
    // A read request that failed changed nothing: the road that asked says what it could not read.
    QTest::newRow("a mouse's read request") << quint16(0xB401) << true << false << QString();
    QTest::newRow("a keyboard's read request") << quint16(0xB409) << true << false << QString();
    // The change said it itself: once is enough.
    QTest::newRow("told by the change") << quint16(0xB401) << false << true << QStringLiteral("its own words");
}

void TestChangeTold::untoldFailureIsTold()
{
    QFETCH(quint16, productId);
    QFETCH(bool, asking);
    QFETCH(bool, toldByTheChange);
    QFETCH(QString, told);
    Rig r(productId, DeviceFault::WriteRefused);
    QVERIFY(r.open());
    QTest::qWait(200);
    r.rig->operation();
    QStringList answers;
    connect(r.page, &DevicePageWindow::answered, r.page, [&](const QString &text) { answers << text; });
    QSignalSpy reread(r.page, &DevicePageWindow::notTaken);
    r.sendInATurn(asking, [&] {
        if (toldByTheChange)
            r.page->tell(QStringLiteral("its own words"));
    });
    QTest::qWait(100);
    QCOMPARE(answers, told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(reread.count(), !told.isEmpty() && !toldByTheChange ? 1 : 0);
}

void TestChangeTold::toldOnceTheQuestionIsAnswered()
{
    // A change that asks the user something after its write failed has not ended while the
    // question is open: what it says after it comes first, and nothing more is told.
    Rig r(0xB401, DeviceFault::WriteRefused);
    QVERIFY(r.open());
    QTest::qWait(200);
    r.rig->operation();
    QStringList answers;
    QStringList whileAsked;
    connect(r.page, &DevicePageWindow::answered, r.page, [&](const QString &text) { answers << text; });
    bool asked = false;
    r.sendInATurn(false, [&] {
        QEventLoop question;
        QTimer::singleShot(150, &question, &QEventLoop::quit);
        question.exec();
        whileAsked = answers;
        asked = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return asked; }, 2000));
    QTest::qWait(100);
    QCOMPARE(whileAsked, QStringList());
    QCOMPARE(answers, QStringList{QStringLiteral("The mouse did not take the change; the page shows what it holds.")});
}

void TestChangeTold::goneMidChangeIsToldAsNotKnown_data()
{
    QTest::addColumn<int>("takenFirst");
    QTest::addColumn<QString>("told");
    QTest::newRow("gone at the change's first report") << 0 << QStringLiteral("The mouse went away before the change reached it.");
    // Part of the change reached it: what it holds is not known until it is read again.
    QTest::newRow("gone at its second report")
        << 1
        << QStringLiteral("The mouse went away while the change was sent to it, so what it holds is not known; it is read again "
                          "when the mouse is plugged in again.");
}

void TestChangeTold::goneMidChangeIsToldAsNotKnown()
{
    QFETCH(int, takenFirst);
    QFETCH(QString, told);
    Rig r(0xB401, DeviceFault::GoneAfterReports, takenFirst);
    QVERIFY(r.open());
    QTest::qWait(200);
    r.rig->operation();
    QStringList answers;
    connect(r.page, &DevicePageWindow::answered, r.page, [&](const QString &text) { answers << text; });
    r.sendInATurn(false, {}, 3);
    QVERIFY(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 2000));
    QCOMPARE(answers, QStringList{told});
}

QTEST_MAIN(TestChangeTold)
#include "tst_changetold.moc"
