#include "framework/settingscheck.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A settings file edited by hand: each value a rule names is checked for its type and range as
// the file is met, a bad one set to what the device holds or the default and written back, and
// each key set back noted once; keys no rule names stay as they are.
class TestSettingsCheck : public QObject
{
    Q_OBJECT
private slots:
    void init() { SettingsCheck::takeNoted(); }
    void setBack_data();
    void setBack();
    void heldTakesPrecedence_data();
    void heldTakesPrecedence();
    void unknownKeysAndTextsKept();
    void notedOnce();
    void patterns_data();
    void patterns();
};

namespace {

const QList<SettingsCheck::Rule> &checkRules()
{
    static const QList<SettingsCheck::Rule> rules{
        SettingsCheck::whole(QStringLiteral("Profile#/pollingRate"), 0, 3, 3),
        SettingsCheck::whole(QStringLiteral("Profile#/cursorSpeed"), 1, 10, 5),
        SettingsCheck::whole(QStringLiteral("Pending/profile"), -1, 4, -1),
        SettingsCheck::truth(QStringLiteral("Profile#/acceleration"), false),
        SettingsCheck::text(QStringLiteral("Profile#/name")),
    };
    return rules;
}

// The file as the user left it, as bytes.
QString writtenFile(const QTemporaryDir &dir, const QByteArray &lines)
{
    const QString path = dir.filePath(QStringLiteral("Mouse.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(lines);
    return path;
}

} // namespace

void TestSettingsCheck::setBack_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("setBack");
    const QString rate = QStringLiteral("Profile0/pollingRate");
    const QString speed = QStringLiteral("Profile2/cursorSpeed");
    const QString accel = QStringLiteral("Profile1/acceleration");
    const QString pending = QStringLiteral("Pending/profile");
    QTest::newRow("integer: wrong type") << QByteArray("[Profile0]\npollingRate=notanumber\n") << rate << QVariant(3) << true;
    QTest::newRow("integer: above range") << QByteArray("[Profile0]\npollingRate=4\n") << rate << QVariant(3) << true;
    QTest::newRow("integer: below range") << QByteArray("[Profile2]\ncursorSpeed=0\n") << speed << QVariant(5) << true;
    QTest::newRow("integer: huge") << QByteArray("[Profile2]\ncursorSpeed=999999999999999\n") << speed << QVariant(5)
                                   << true;
    QTest::newRow("integer: beyond 64 bits") << QByteArray("[Profile2]\ncursorSpeed=99999999999999999999999\n") << speed
                                             << QVariant(5) << true;
    QTest::newRow("integer: empty") << QByteArray("[Profile0]\npollingRate=\n") << rate << QVariant(3) << true;
    QTest::newRow("integer: fraction") << QByteArray("[Profile0]\npollingRate=1.5\n") << rate << QVariant(3) << true;
    QTest::newRow("integer: a list") << QByteArray("[Profile0]\npollingRate=1, 2\n") << rate << QVariant(3) << true;
    QTest::newRow("integer: in range kept") << QByteArray("[Profile0]\npollingRate=1\n") << rate << QVariant(1) << false;
    QTest::newRow("integer: blanks around kept") << QByteArray("[Profile2]\ncursorSpeed= 7 \n") << speed << QVariant(7)
                                                 << false;
    QTest::newRow("integer: negative least kept") << QByteArray("[Pending]\nprofile=-1\n") << pending << QVariant(-1)
                                                  << false;
    QTest::newRow("truth: wrong type") << QByteArray("[Profile1]\nacceleration=banana\n") << accel << QVariant(false)
                                       << true;
    QTest::newRow("truth: out of range") << QByteArray("[Profile1]\nacceleration=2\n") << accel << QVariant(false) << true;
    QTest::newRow("truth: huge") << QByteArray("[Profile1]\nacceleration=999999999999999\n") << accel << QVariant(false)
                                 << true;
    QTest::newRow("truth: empty") << QByteArray("[Profile1]\nacceleration=\n") << accel << QVariant(false) << true;
    QTest::newRow("truth: true kept") << QByteArray("[Profile1]\nacceleration=true\n") << accel << QVariant(true) << false;
    QTest::newRow("truth: 1 of older files kept") << QByteArray("[Profile1]\nacceleration=1\n") << accel << QVariant(true)
                                                  << false;
}

void TestSettingsCheck::setBack()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QVariant, after);
    QFETCH(bool, setBack);
    QTemporaryDir dir;
    const QString path = writtenFile(dir, line);
    {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList back = SettingsCheck::check(settings, checkRules());
        QCOMPARE(back, setBack ? QStringList{key} : QStringList());
    }
    // What the file holds now, as the next start reads it.
    const QSettings again(path, QSettings::IniFormat);
    const QVariant stored = again.value(key);
    QVERIFY2(SettingsCheck::fits(*SettingsCheck::ruleFor(checkRules(), key), stored), qPrintable(stored.toString()));
    if (after.typeId() == QMetaType::Bool)
        QCOMPARE(stored.toBool(), after.toBool());
    else
        QCOMPARE(stored.toString().trimmed().toLongLong(), after.toLongLong());
    QCOMPARE(SettingsCheck::takeNoted(), setBack ? QStringList{QStringLiteral("Mouse.ini: ") + key} : QStringList());
}

void TestSettingsCheck::heldTakesPrecedence_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<int>("after");
    QTest::addRow("the device's value") << QVariant(1) << 1;
    QTest::addRow("a device value out of range: the default") << QVariant(9) << 3;
    QTest::addRow("none from the device: the default") << QVariant() << 3;
}

void TestSettingsCheck::heldTakesPrecedence()
{
    QFETCH(QVariant, held);
    QFETCH(int, after);
    QTemporaryDir dir;
    const QString path = writtenFile(dir, "[Profile0]\npollingRate=notanumber\n[Profile1]\npollingRate=2\n");
    QStringList asked;
    {
        QSettings settings(path, QSettings::IniFormat);
        SettingsCheck::check(settings, checkRules(), [&](const QString &key) {
            asked << key;
            return held;
        });
    }
    // Only the bad value asks the device.
    QCOMPARE(asked, QStringList{QStringLiteral("Profile0/pollingRate")});
    const QSettings again(path, QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("Profile0/pollingRate")).toInt(), after);
    QCOMPARE(again.value(QStringLiteral("Profile1/pollingRate")).toInt(), 2);
}

void TestSettingsCheck::unknownKeysAndTextsKept()
{
    QTemporaryDir dir;
    const QString path = writtenFile(dir, "[Profile0]\nname=\ncolourOfTheWeek=banana\npollingRate=notanumber\n"
                                          "[Profile1]\nname=999999999999999\n[Other]\nindex=banana\n");
    {
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(SettingsCheck::check(settings, checkRules()), QStringList{QStringLiteral("Profile0/pollingRate")});
    }
    const QSettings again(path, QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("Profile0/colourOfTheWeek")).toString(), QStringLiteral("banana"));
    QCOMPARE(again.value(QStringLiteral("Other/index")).toString(), QStringLiteral("banana"));
    QCOMPARE(again.value(QStringLiteral("Profile0/name")).toString(), QString());
    QCOMPARE(again.value(QStringLiteral("Profile1/name")).toString(), QStringLiteral("999999999999999"));
    QCOMPARE(again.allKeys().size(), 5);
}

void TestSettingsCheck::notedOnce()
{
    QTemporaryDir dir;
    const QString path = writtenFile(dir, "[Profile0]\npollingRate=notanumber\ncursorSpeed=\n");
    QSignalSpy spy(SettingsCheck::Notes::instance(), &SettingsCheck::Notes::noted);
    {
        QSettings settings(path, QSettings::IniFormat);
        SettingsCheck::check(settings, checkRules());
        // Set back and written: a second look finds nothing.
        QCOMPARE(SettingsCheck::check(settings, checkRules()), QStringList());
    }
    QCOMPARE(spy.size(), 1);
    const QStringList noted = SettingsCheck::takeNoted();
    QCOMPARE(noted, (QStringList{QStringLiteral("Mouse.ini: Profile0/cursorSpeed"),
                                 QStringLiteral("Mouse.ini: Profile0/pollingRate")}));
    QCOMPARE(SettingsCheck::takeNoted(), QStringList());
    const QString told = SettingsCheck::sentence(noted);
    QVERIFY2(told.contains(QLatin1String("Mouse.ini: Profile0/cursorSpeed; Mouse.ini: Profile0/pollingRate")),
             qPrintable(told));
}

void TestSettingsCheck::patterns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("named");
    QTest::addRow("number in the group") << "Profile12/pollingRate" << "Profile#/pollingRate";
    QTest::addRow("no number") << "Profile/pollingRate" << "";
    QTest::addRow("a word for the number") << "Profilex/pollingRate" << "";
    QTest::addRow("a longer key") << "Profile0/pollingRateX" << "";
    QTest::addRow("a key without pattern") << "Pending/profile" << "Pending/profile";
    QTest::addRow("another group") << "Pending2/profile" << "";
}

void TestSettingsCheck::patterns()
{
    QFETCH(QString, key);
    QFETCH(QString, named);
    const SettingsCheck::Rule *rule = SettingsCheck::ruleFor(checkRules(), key);
    QCOMPARE(rule ? rule->key : QString(), named);
}

QTEST_MAIN(TestSettingsCheck)
#include "tst_settingscheck.moc"
