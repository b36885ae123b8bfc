#include "framework/inputhold.h"
#include "platform/hid/hidbus.h"
#include "tests/kit/presscount.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// While a window is held (a change on its device waits, or its page is being made), the user's
// input to it goes nowhere, and a close of it is carried out once it is let go.
class TestInputHold : public QObject
{
    Q_OBJECT
private slots:
    void inputGoesNowhere();
    void closeFollowsTheHold_data();
    void closeFollowsTheHold();
};

void TestInputHold::inputGoesNowhere()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Apply"), &window);
    (new QVBoxLayout(&window))->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PressCount presses;
    button->installEventFilter(&presses);
    QWidget other;
    other.show();
    PressCount otherPresses;
    other.installEventFilter(&otherPresses);
    {
        const InputHold hold(&window);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::mouseClick(&other, Qt::LeftButton);
    }
    QCOMPARE(presses.presses, 0);
    // Another window answers meanwhile.
    QCOMPARE(otherPresses.presses, 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(presses.presses, 1);
}

void TestInputHold::closeFollowsTheHold_data()
{
    QTest::addColumn<bool>("inAPause");
    QTest::newRow("closed in a change's pause") << true;
    // Between the change's end and the hold let go.
    QTest::newRow("closed with no change waiting") << false;
}

void TestInputHold::closeFollowsTheHold()
{
    QFETCH(bool, inAPause);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto hold = std::make_unique<InputHold>(&window);
    if (inAPause) {
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        HidWrites::instance()->waitAnswering(20);
    } else {
        window.close();
    }
    QVERIFY(window.isVisible());
    QTest::qWait(30);
    // Still held: still open.
    QVERIFY(window.isVisible());
    hold.reset();
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
