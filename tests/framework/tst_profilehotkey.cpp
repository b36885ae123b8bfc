#include "framework/deviceshell.h"
#include "framework/profilehotkey.h"
#include "tests/kit/shortcutscope.h"

#include <QTest>

// The hot-key road every family's profile takes.
class TestProfileHotKey : public QObject
{
    Q_OBJECT
private slots:
    void assign_data();
    void assign();
};

void TestProfileHotKey::assign_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("refusal");
    const QStringList none;
    QTest::newRow("normalised and stored") << "ctrl+alt+1" << none << none << "Ctrl+Alt+1" << "Ctrl+Alt+1" << "";
    QTest::newRow("keypad, backspace and Win keys are keys")
        << "Meta+Num+1" << none << none << "Meta+Num+1" << "Meta+Num+1" << "";
    QTest::newRow("empty clears") << "" << QStringList{"F2"} << none << "" << "" << "";
    QTest::newRow("another profile's key is refused, the stored one kept")
        << "Ctrl+F5" << QStringList{"", "Ctrl+F5"} << none << "" << "Alt+F1" << "Another profile of this device";
    QTest::newRow("held by another program: kept, even when every other profile has a key")
        << "Ctrl+F6" << QStringList{"F2", "F3"} << QStringList{"Ctrl+F6"} << "" << "Alt+F1"
        << "Another program holds Ctrl+F6";
    QTest::newRow("unparsable: kept, even when every other profile has a key")
        << "NotAKey+" << QStringList{"F2", "F3"} << none << "" << "Alt+F1" << "is not one key combination";
    QTest::newRow("two combinations are not one hot key")
        << "Ctrl+A, Ctrl+B" << none << none << "" << "Alt+F1" << "is not one key combination";
    // Keys people type with are taken from no program, whatever the desktop would allow.
    const char *typing = "is a key for typing";
    for (const char *key : {"Tab", "Shift+Tab", "Esc", "Return", "Enter", "Space", "A", "Shift+A", "7", "Num+1", "Left"})
        QTest::addRow("typing key %s: kept", key) << key << none << none << "" << "Alt+F1" << typing;
    QTest::newRow("a typing key with Ctrl is a hot key") << "Ctrl+Tab" << none << none << "Ctrl+Tab" << "Ctrl+Tab" << "";
    QTest::newRow("a typing key with Alt is a hot key") << "Alt+Space" << none << none << "Alt+Space" << "Alt+Space" << "";
    QTest::newRow("a key without a character alone is a hot key") << "Pause" << none << none << "Pause" << "Pause" << "";
    QTest::newRow("profiles without a key never clash") << "F9" << QStringList{"", ""} << none << "F9" << "F9" << "";
}

void TestProfileHotKey::assign()
{
    QFETCH(QString, text);
    QFETCH(QStringList, others);
    QFETCH(QStringList, taken);
    QFETCH(QString, result);
    QFETCH(QString, storedAfter);
    QFETCH(QString, refusal);
    ShortcutScope shortcuts;
    QList<QKeySequence> held;
    for (const QString &t : taken)
        held << QKeySequence(t, QKeySequence::PortableText);
    shortcuts.backend.setTaken(held);
    QString stored = QStringLiteral("Alt+F1");
    int writes = 0;
    const QString answer = ProfileHotKey::assign(text, others, [&](const QString &key) {
        stored = key;
        ++writes;
    });
    QCOMPARE(answer, result);
    QCOMPARE(stored, storedAfter);
    QCOMPARE(writes, storedAfter == QLatin1String("Alt+F1") ? 0 : 1);
    QVERIFY2(ProfileHotKey::lastRefusal().contains(refusal), qPrintable(ProfileHotKey::lastRefusal()));
    QCOMPARE(ProfileHotKey::lastRefusal().isEmpty(), refusal.isEmpty());
    // Trying never leaves a grab behind.
    QVERIFY(shortcuts.backend.grabbed().isEmpty());
}

QTEST_MAIN(TestProfileHotKey)
#include "tst_profilehotkey.moc"
