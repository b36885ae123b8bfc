#include "tests/app/faultroads.h"

#include <QTest>

using namespace FaultRoads;

// A device whose every read failed while the program met it: its window, once open, says so
// (the page shows a copy the device never gave), on every family that keeps its settings on
// the device; the window of a device that read says nothing of the kind.
class TestRoadUnreadStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void openingSaysSo_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("fault");
        const QMap<QString, FaultFamily> all = faultFamilies();
        for (DeviceFault fault : {DeviceFault::None, DeviceFault::ReadsFailAtStart}) {
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                if (!it->programOnly)
                    QTest::addRow("%s: %s", qPrintable(FaultRig::nameOf(fault)), qPrintable(it.key()))
                        << it.key() << int(fault);
            }
        }
    }
    void openingSaysSo()
    {
        QFETCH(QString, family);
        QFETCH(int, fault);
        FaultRoadRun run(faultFamilies().value(family), DeviceFault(fault));
        const int asked = MsgBox::history().size();
        QVERIFY(run.open());
        QStringList said{run.page->lastTold()};
        // The page's panels start their checks from the event loop.
        QTest::qWait(300);
        said << run.page->lastTold();
        for (int i = asked; i < MsgBox::history().size(); ++i)
            said << MsgBox::history().at(i).message;
        said.removeAll(QString());
        if (DeviceFault(fault) == DeviceFault::None)
            QVERIFY2(said.filter(QStringLiteral("disconnected")).isEmpty(), qPrintable(said.join(QLatin1String(" | "))));
        else
            QVERIFY2(!said.isEmpty(), "the window opened on a copy the device never gave without a word");
    }
};

QTEST_MAIN(TestRoadUnreadStart)
#include "tst_roadunreadstart.moc"
