#include "devices/quarilrgb/quarilrgbui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

// The window's slot table: every slot a page can call is a public slot of the window and is
// called by one of the window's pages; the slots the window runs itself stay private.
class TestQuarilRGBSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageSlot_data();
    void pageSlot();
    void pagesCallOnlyPublicSlots();
    void overload_data();
    void overload();
    void ownSlot_data();
    void ownSlot();

private:
    QMap<QString, QString> sources;
};

void TestQuarilRGBSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/quarilRGB.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/tolm/quarilRGB.qml"));
    QVERIFY(sources.contains(QStringLiteral(":/tolm/quarilRGB.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/tolm/quaril/KeyPage.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyboardPicture.qml")));
}

// Every slot of the window's table.
void TestQuarilRGBSlots::pageSlot_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : SlotCoverage::pageSlots(QuarilRGBUI::staticMetaObject))
        QTest::newRow(qPrintable(name)) << name;
    // The base's slot the firmware panel reads the version with.
    QTest::newRow("getFWVersion") << QStringLiteral("getFWVersion");
}

void TestQuarilRGBSlots::pageSlot()
{
    QFETCH(QString, name);
    QCOMPARE(SlotCoverage::uncalled(sources, {name}), QStringList());
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestQuarilRGBSlots::pagesCallOnlyPublicSlots()
{
    // The keyboard's profiles have no hot keys.
    const QStringList switchedOff{"getProfileHotKey", "setProfileHotKey"};
    QCOMPARE(SlotCoverage::callsWithoutSlot(QuarilRGBUI::staticMetaObject, sources, switchedOff), QStringList());
}

void TestQuarilRGBSlots::overload_data()
{
    QTest::addColumn<QString>("signature");
    for (const char *s : {"chooseFile(QString)", "chooseFile()", "addOsd(QString,int,int,uint,int)",
                          "addOsd(QString,int,int,uint)", "addOsd(QString,int,int)", "addOsd(QString,int)",
                          "addOsd(QString)", "setKeyDefinition(int,int,int,QVariantList)", "setKeyDefinition(int,int,int)",
                          "setKeyDefinition(int,int)", "setMacroKey(int,QString,int,int)", "setMacroKey(int,QString,int)",
                          "setMacroKey(int,QString)", "macroRecordStop(int,bool)", "macroRecordStop(int)",
                          "macroRecordStop()", "parseMacroRecords(int,bool)", "parseMacroRecords(int)",
                          "parseMacroRecords()", "playEditingSoundFile(float)", "playEditingSoundFile()",
                          "setLedModel(uchar,uchar,uchar,uchar)", "setLedColor(uchar,uchar,uchar)",
                          "profileReset(uchar)", "profileRename(uchar,QString,QString)"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestQuarilRGBSlots::overload()
{
    QFETCH(QString, signature);
    QVERIFY(QuarilRGBUI::staticMetaObject.indexOfSlot(signature.toLatin1().constData()) >= 0);
}

// The window runs these itself, from its own timers.
void TestQuarilRGBSlots::ownSlot_data()
{
    QTest::addColumn<QString>("name");
    for (const char *s : {"slotIsNeedReset", "slot_Online_Load_Update", "slot_Wait_Kill"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestQuarilRGBSlots::ownSlot()
{
    QFETCH(QString, name);
    QCOMPARE(SlotCoverage::accessOf(QuarilRGBUI::staticMetaObject, name.toLatin1().constData()), QMetaMethod::Private);
    QCOMPARE(SlotCoverage::uncalled(sources, {name}), QStringList{name});
}

QTEST_MAIN(TestQuarilRGBSlots)
#include "tst_quarilrgbui_slots.moc"
