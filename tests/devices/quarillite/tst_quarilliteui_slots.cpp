#include "devices/quarillite/quarilliteui.h"
#include "quarilliteslottable.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

class TestQuarilLiteSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void theFirmwareCheckIsTheWindowsOwn();
    void pagesCallOnlySlotsTheWindowHas_data();
    void pagesCallOnlySlotsTheWindowHas();
    void everyTableSlotIsCalledByAPage_data();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QMap<QString, QString>> sources;
};

void TestQuarilLiteSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    for (const QString &pack : {QStringLiteral("quarillite"), QStringLiteral("quarilliteOEM")}) {
        QVERIFY(QResource::registerResource(folder + QLatin1Char('/') + pack + QStringLiteral(".qrs")));
        const QString page = QStringLiteral(":/tolm/") + pack + QStringLiteral(".qml");
        sources.insert(pack, SlotCoverage::pageSources(page));
        QVERIFY2(sources[pack].contains(page), qPrintable(page));
        QVERIFY(sources[pack].contains(QStringLiteral(":/tolm/quarillite/LitePage.qml")));
        QVERIFY(sources[pack].contains(QStringLiteral(":/tolm/KeyPage.qml")));
        QVERIFY(sources[pack].contains(QStringLiteral(":/common/ColourPicker.qml")));
    }
}

void TestQuarilLiteSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    // Also: the window has no page slot the table does not name.
    const QStringList mismatches = QuarilSlotTable::tableMismatches(QuarilLiteUI::staticMetaObject);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char(' '))));
}

void TestQuarilLiteSlots::everyOverloadIsThere()
{
    const QMetaObject &meta = QuarilLiteUI::staticMetaObject;
    const QStringList missing = QuarilSlotTable::missingOverloads(meta);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // The colour picker's two-value form would reach no slot of this keyboard.
    QCOMPARE(meta.indexOfSlot("setLedModeSpeed(int,int)"), -1);
}

// The window runs its firmware check itself: private, so no page can.
void TestQuarilLiteSlots::theFirmwareCheckIsTheWindowsOwn()
{
    QCOMPARE(SlotCoverage::accessOf(QuarilLiteUI::staticMetaObject, "autoCheckFWVersion"), QMetaMethod::Private);
}

void TestQuarilLiteSlots::pagesCallOnlySlotsTheWindowHas_data()
{
    QTest::addColumn<QString>("pack");
    QTest::newRow("Quaril Lite") << "quarillite";
    QTest::newRow("Vorpex KAV") << "quarilliteOEM";
}

void TestQuarilLiteSlots::pagesCallOnlySlotsTheWindowHas()
{
    QFETCH(QString, pack);
    const QStringList missing = QuarilSlotTable::callsWithoutSlot(QuarilLiteUI::staticMetaObject, sources.value(pack));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestQuarilLiteSlots::everyTableSlotIsCalledByAPage_data()
{
    pagesCallOnlySlotsTheWindowHas_data();
}

void TestQuarilLiteSlots::everyTableSlotIsCalledByAPage()
{
    QFETCH(QString, pack);
    const QStringList uncalled = SlotCoverage::unreachedSlots(QuarilLiteUI::staticMetaObject, sources.value(pack));
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestQuarilLiteSlots)
#include "tst_quarilliteui_slots.moc"
