#include "framework/recordedkeyevent.h"

#include <QTest>

// A recording as the macro it becomes: no key is left down, none let go that was not pressed.
class TestRecordedKeyEvent : public QObject
{
    Q_OBJECT
private slots:
    void keysLetGo_data();
    void keysLetGo();
};

void TestRecordedKeyEvent::keysLetGo_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("macro");
    const QStringList tap{"Send {a down}", "Sleep, 40", "Send {a up}"};
    QTest::newRow("a whole press stays") << tap << 0 << tap;
    QTest::newRow("nothing recorded") << QStringList() << 0 << QStringList();
    QTest::newRow("the key that started it: its release goes with its pause")
        << QStringList{"Send {Space up}", "Sleep, 90", "Send {a down}", "Sleep, 40", "Send {a up}"} << 0 << tap;
    QTest::newRow("the key that ended it is let go")
        << QStringList{"Send {a down}", "Sleep, 40", "Send {a up}", "Sleep, 300", "Send {Space down}"} << 0
        << QStringList{"Send {a down}", "Sleep, 40", "Send {a up}", "Sleep, 300", "Send {Space down}", "Send {Space up}"};
    QTest::newRow("held keys are let go in the order pressed, after the fixed pause")
        << QStringList{"Send {Ctrl down}", "Sleep, 50", "Send {Shift down}", "Sleep, 50", "Send {a down}", "Sleep, 50",
                       "Send {a up}"}
        << 50
        << QStringList{"Send {Ctrl down}", "Sleep, 50", "Send {Shift down}", "Sleep, 50", "Send {a down}", "Sleep, 50",
                       "Send {a up}", "Sleep, 50", "Send {Ctrl up}", "Sleep, 50", "Send {Shift up}"};
    QTest::newRow("the release of the click that started it goes with its pointer move")
        << QStringList{"MouseMove, 10, 20", "Send {LButton up}", "Sleep, 70", "Send {a down}", "Sleep, 40", "Send {a up}"}
        << 0 << tap;
    QTest::newRow("without pauses") << QStringList{"Send {Enter up}", "Send {b down}"} << -1
                                    << QStringList{"Send {b down}", "Send {b up}"};
}

void TestRecordedKeyEvent::keysLetGo()
{
    QFETCH(QStringList, lines);
    QFETCH(int, option);
    QFETCH(QStringList, macro);
    QCOMPARE(::keysLetGo(lines, option), macro);
}

QTEST_MAIN(TestRecordedKeyEvent)
#include "tst_recordedkeyevent.moc"
