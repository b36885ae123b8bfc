#include "framework/devicewindow/hotkeypagewindow.h"

#include <QTest>

#include <vector>

namespace {

// A profile of a family without hot keys (as the Quaril RGB's).
class PlainProfile
{
public:
    QString name() const { return QString(); }
    void setName(const QString &) {}
    QString matchApplication(int) const { return QString(); }
    void setMatchApplication(int, const QString &) {}
    QVariantList notifier(int) const { return {}; }
    void setNotifier(int, const QVariantList &) {}
    bool isTimerNotifierOn(int) { return false; }
    bool hasNotifier(int) { return false; }
    bool isDefaultKey(int) { return true; }
};

// A profile of a family with hot keys: setHotKey keeps what it is given unless told to refuse.
class KeyedProfile : public PlainProfile
{
public:
    QString hotKey() const { return key; }
    QString setHotKey(const QString &hotKey)
    {
        if (!refuse)
            key = hotKey;
        return refuse ? QString() : key;
    }

    QString key;
    bool refuse = false;
};

class KeyedWindow : public HotKeyPageWindow
{
public:
    KeyedWindow() : HotKeyPageWindow(nullptr, nullptr), profiles(3) { profiles[0].key = QStringLiteral("Ctrl+F1"); }

    int deviceType() override { return 0; }
    void setLanguage(int) override {}

    std::unique_ptr<PageProfile> pageProfile(int profileNo) const override
    {
        // -1 is the current profile, the first here.
        const int at = profileNo < 0 ? 0 : profileNo;
        if (at >= int(profiles.size()))
            return nullptr;
        return PageProfileOf<KeyedProfile, &PlainProfile::isDefaultKey>::of(const_cast<KeyedProfile *>(&profiles[size_t(at)]));
    }

    std::vector<KeyedProfile> profiles;
};

} // namespace

// The profile hot-key slots the windows of families with hot keys share.
class TestHotKeyPageWindow : public QObject
{
    Q_OBJECT
private slots:
    void onlyWindowsWithHotKeysHaveTheSlots();
    void hotKeySlots_data();
    void hotKeySlots();
    void profileWithoutHotKeys();
};

void TestHotKeyPageWindow::onlyWindowsWithHotKeysHaveTheSlots()
{
    // A keyboard whose profiles have no hot keys builds on DevicePageWindow: its page must find
    // no such slots there.
    for (const char *slot : {"getProfileHotKey(int)", "setProfileHotKey(int,QString)"}) {
        QCOMPARE(DevicePageWindow::staticMetaObject.indexOfSlot(slot), -1);
        QVERIFY2(HotKeyPageWindow::staticMetaObject.indexOfSlot(slot) >= 0, slot);
    }
}

void TestHotKeyPageWindow::hotKeySlots_data()
{
    QTest::addColumn<int>("profileNo");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("keptAfter");
    QTest::newRow("a profile's key") << 0 << false << "Ctrl+F1" << "Alt+2" << "Alt+2" << "Alt+2";
    QTest::newRow("a profile without a key") << 2 << false << "" << "F4" << "F4" << "F4";
    QTest::newRow("refused: nothing in force") << 1 << true << "" << "F5" << "" << "";
    QTest::newRow("no such profile") << 3 << false << "" << "F6" << "" << "";
    // The page names profiles by number; -1 is not the current one here.
    QTest::newRow("negative number") << -1 << false << "" << "F7" << "" << "Ctrl+F1";
}

void TestHotKeyPageWindow::hotKeySlots()
{
    QFETCH(int, profileNo);
    QFETCH(bool, refuse);
    QFETCH(QString, got);
    QFETCH(QString, key);
    QFETCH(QString, inForce);
    QFETCH(QString, keptAfter);
    KeyedWindow window;
    const int held = qMax(profileNo, 0);
    if (held < int(window.profiles.size()))
        window.profiles[size_t(held)].refuse = refuse;
    QCOMPARE(window.getProfileHotKey(profileNo), got);
    QCOMPARE(window.setProfileHotKey(profileNo, key), inForce);
    if (held < int(window.profiles.size()))
        QCOMPARE(window.profiles[size_t(held)].key, keptAfter);
}

void TestHotKeyPageWindow::profileWithoutHotKeys()
{
    PlainProfile plain;
    const std::unique_ptr<PageProfile> p = PageProfileOf<PlainProfile, &PlainProfile::isDefaultKey>::of(&plain);
    QCOMPARE(p->hotKey(), QString());
    QCOMPARE(p->setHotKey(QStringLiteral("Ctrl+F1")), QString());
}

QTEST_MAIN(TestHotKeyPageWindow)
#include "tst_hotkeypagewindow.moc"
