#include "quarilliteuirig.h"

#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::indexOfText;
using PageDriver::showTab;

namespace {

void show(LiteWindowRig &w)
{
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
}

// Every text shown at or below the item.
QStringList shownTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    if (item->inherits("QQuickText"))
        texts << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        texts << shownTexts(child);
    return texts;
}

QString textOf(LiteWindowRig &w, const char *name)
{
    QObject *o = w.find(name);
    return o ? o->property("text").toString() : QStringLiteral("(none)");
}

constexpr int StatisticsTab = 6;

void clickItem(LiteWindowRig &w, const char *name)
{
    PageDriver::clickItem(w.view(), qobject_cast<QQuickItem *>(w.find(name)), QLatin1String(name));
}

} // namespace

// Drives the Quaril Lite window's pages as a user would and checks what reached the keyboard.
class TestQuarilLitePages : public QObject
{
    Q_OBJECT
private slots:
    void clickedKeyTakesTheChosenFunction();
    void secondLayerFromThePage();
    void rightWindowsKeyOnTheKeyPage();
    void lightingModeSpeedAndBrightnessGoTogether();
    void brightnessPastTheNamedOnesIsShown();
    void lightFeedbackIsAnswered();
    void lightFeedbackKeptAcrossAStart();
    void lightFeedbackRefusedIsTold_data();
    void lightFeedbackRefusedIsTold();
    void lightingTheKeyboardRefusedIsTold_data();
    void lightingTheKeyboardRefusedIsTold();
    void fnRightWinFromThePage();
    void keyboardModeAsksFirst();
    void everyPageDrawsSomething_data();
    void everyPageDrawsSomething();
    void statisticsPageShowsEveryFigure_data();
    void statisticsPageShowsEveryFigure();
    void statisticsControlsChangeWhatTheyName();
};

void TestQuarilLitePages::clickedKeyTakesTheChosenFunction()
{
    LiteWindowRig w;
    show(w);
    clickItem(w, "key9");
    QCOMPARE(w.find("keyboardPicture")->property("currentKey").toInt(), 9);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Keyboard: Tab"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Media"));
    w.find("cbFunction")->setProperty("currentIndex", 2);
    click(w, "btnAssign");
    QCOMPARE(w.profile(w.sim().activeProfile())->keyDefinition(9)[0], uchar(0x03));
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Play/Pause"));
    // The key shows as changed, in a define key.
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toMap().value(QStringLiteral("9")).toUInt(), 5u);
    QCOMPARE(w.find("txtDefineKeyUsed")->property("text").toString(),
             QStringLiteral("%1 of 32 define keys are used.").arg(w.device().usedDefineKeys().size()));
}

// The right Windows key is on the key page by its name and takes a function like any key.
void TestQuarilLitePages::rightWindowsKeyOnTheKeyPage()
{
    LiteWindowRig w;
    show(w);
    QVERIFY(w.find("key138"));
    clickItem(w, "key138");
    QCOMPARE(w.find("keyboardPicture")->property("currentKey").toInt(), 138);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Keyboard: R-Win"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Media"));
    w.find("cbFunction")->setProperty("currentIndex", 2);
    click(w, "btnAssign");
    QCOMPARE(QuarilLiteKeys::value(w.profile(w.sim().activeProfile())->keyDefinition(138)), 0x0300CD00u);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Play/Pause"));
}

void TestQuarilLitePages::secondLayerFromThePage()
{
    LiteWindowRig w;
    show(w);
    // Key 7 has a second layer.
    QuarilLiteProfile *p = w.profile(w.sim().activeProfile());
    const quint32 first = QuarilLiteKeys::value(p->keyDefinition(7));
    clickItem(w, "key7");
    activate(w, "cbLayer", 1);
    QCOMPARE(w.find("pageKeyAssignments")->property("targetKey").toInt(), 167);
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Media"));
    w.find("cbFunction")->setProperty("currentIndex", 2);
    click(w, "btnAssign");
    QCOMPARE(QuarilLiteKeys::value(p->keyDefinition(7, nullptr, true)), 0x0300CD00u);
    QCOMPARE(QuarilLiteKeys::value(p->keyDefinition(7)), first);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Play/Pause"));
    // Back on the first layer the key shows its own function.
    activate(w, "cbLayer", 0);
    QVERIFY(w.find("txtKeyFunction")->property("text").toString() != QStringLiteral("Play/Pause"));
}

void TestQuarilLitePages::lightingModeSpeedAndBrightnessGoTogether()
{
    LiteWindowRig w;
    show(w);
    showTab(w, 2);
    QVERIFY(w.find("pageKeyboardLuminance")->property("visible").toBool());
    activate(w, "cbLedOption2", 2);
    activate(w, "cbLedOption", 1);
    activate(w, "cbLedMode", 3);
    QCOMPARE(ledOf(w.sim(), w.sim().activeProfile()).toHex(), QByteArray("030102"));
    QCOMPARE(w.window->getLedOption2(), 2);
    // Shown again, the page reads what the profile holds.
    showTab(w, 0);
    showTab(w, 2);
    QCOMPARE(w.find("cbLedOption2")->property("currentIndex").toInt(), 2);
    clickItem(w, "swatch3");
    QVERIFY(w.window->isLedPageModified());
    w.window->applyLedPage();
    QVERIFY(!w.window->isLedPageModified());
    QCOMPARE(w.window->getLedColor(), 0x00FF00u);
}

void TestQuarilLitePages::brightnessPastTheNamedOnesIsShown()
{
    // The delivered keyboard holds brightness 3 in every profile.
    LiteWindowRig w;
    show(w);
    showTab(w, 2);
    QCOMPARE(w.window->getLedOption2(), 3);
    QObject *brightness = w.find("cbLedOption2");
    QCOMPARE(brightness->property("currentIndex").toInt(), 3);
    QCOMPARE(brightness->property("currentText").toString(), QStringLiteral("Level 4"));
    // A mode chosen keeps the brightness the keyboard had.
    activate(w, "cbLedMode", 2);
    QCOMPARE(ledOf(w.sim(), w.sim().activeProfile()).toHex(), QByteArray("020203"));
    // With a named one, only the names are offered.
    activate(w, "cbLedOption2", 1);
    showTab(w, 0);
    showTab(w, 2);
    QCOMPARE(brightness->property("count").toInt(), 3);
    QCOMPARE(brightness->property("currentText").toString(), QStringLiteral("Medium"));
}

void TestQuarilLitePages::lightFeedbackIsAnswered()
{
    LiteWindowRig w;
    show(w);
    showTab(w, 2);
    w.sim().setOptionBytes(QByteArray::fromHex("000000"));
    clickItem(w, "btnLightFeedbackOn");
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(13));
    QVERIFY(!w.find("txtLightFeedback")->property("text").toString().isEmpty());
    clickItem(w, "btnLightFeedbackOff");
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(9));
}

// On stays on when the keyboard is plugged in again or the program starts again.
void TestQuarilLitePages::lightFeedbackKeptAcrossAStart()
{
    LiteWindowRig w;
    show(w);
    showTab(w, 2);
    clickItem(w, "btnLightFeedbackOn");
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(13));
    delete w.window.data();
    w.rig.reconstruct();
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(13));
    QCOMPARE(w.rig.device->lightFeedback(), 1);
    // Off is kept too.
    QuarilLiteUI window(w.rig.device->deviceId(), &w.kelm, w.rig.device.get());
    QVERIFY(window.setLightFeedback(0));
    w.rig.reconstruct();
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(9));
}

void TestQuarilLitePages::lightFeedbackRefusedIsTold_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("pressed");
    QTest::newRow("write refused, on") << 0x02 << QByteArray("btnLightFeedbackOn");
    QTest::newRow("options not read, on") << 0x82 << QByteArray("btnLightFeedbackOn");
    QTest::newRow("write refused, off") << 0x02 << QByteArray("btnLightFeedbackOff");
    QTest::newRow("options not read, off") << 0x82 << QByteArray("btnLightFeedbackOff");
}

// A change the keyboard did not take is told in a sentence, the page's text stays on what the
// keyboard holds, and the next start writes that.
void TestQuarilLitePages::lightFeedbackRefusedIsTold()
{
    QFETCH(int, command);
    QFETCH(QByteArray, pressed);
    const bool on = pressed == "btnLightFeedbackOn";
    LiteWindowRig w;
    show(w);
    showTab(w, 2);
    clickItem(w, on ? "btnLightFeedbackOff" : "btnLightFeedbackOn");
    const QString held = textOf(w, "txtLightFeedback");
    QVERIFY(!held.isEmpty());
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    w.sim().refuseCommand(quint8(command));
    clickItem(w, pressed.constData());
    QCOMPARE(quint8(w.sim().optionBytes().at(2)), quint8(on ? 9 : 13));
    QCOMPARE(textOf(w, "txtLightFeedback"), held);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("The keyboard did not take the change."));
    QCOMPARE(w.rig.device->lightFeedback(), on ? 0 : 1);
}

void TestQuarilLitePages::lightingTheKeyboardRefusedIsTold_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("command");
    QTest::newRow("mode and speed") << "mode" << 0x07;
    QTest::newRow("colour") << "colour" << 0x0B;
}

// A lighting write the keyboard refused is told; one it took says nothing.
void TestQuarilLitePages::lightingTheKeyboardRefusedIsTold()
{
    QFETCH(QString, write);
    QFETCH(int, command);
    LiteWindowRig w;
    const auto change = [&] {
        if (write == QLatin1String("mode"))
            w.window->setLedModeSpeed(3, 1, 2);
        else
            w.window->setLedColor(10, 20, 30);
    };
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    QSignalSpy reread(w.window.data(), &QuarilLiteUI::notTaken);
    change();
    QCOMPARE(told.count(), 0);
    w.sim().refuseCommand(quint8(command));
    change();
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("The keyboard did not take the change."));
    // The page reads the keyboard's copy again.
    QCOMPARE(reread.count(), 1);
}

void TestQuarilLitePages::fnRightWinFromThePage()
{
    LiteWindowRig w;
    show(w);
    showTab(w, 7);
    auto *box = qobject_cast<QQuickItem *>(w.find("cbFnRwin"));
    QVERIFY(box && !box->property("checked").toBool());
    // The page is laid out once it is shown.
    QTRY_VERIFY(box->width() > 0 && box->mapToScene(QPointF()).y() > 0);
    clickItem(w, "cbFnRwin");
    QVERIFY(w.window->get_Fn_Rwin());
    QVERIFY(box->property("checked").toBool());
    QCOMPARE(w.sim().keyTable().mid(QuarilLite::RightWinEntry * 4, 4), QByteArray::fromHex("0e000000"));
}

void TestQuarilLitePages::keyboardModeAsksFirst()
{
    LiteWindowRig w;
    w.rig.shell.answers = {0};
    show(w);
    showTab(w, 7);
    activate(w, "cbKeyboardMode", 1);
    QCOMPARE(w.rig.shell.messages.size(), 1);
    QCOMPARE(int(w.sim().keyboardMode()), 1);
    QCOMPARE(w.find("cbKeyboardMode")->property("currentIndex").toInt(), 1);
    QVERIFY(!w.find("txtHint")->property("text").toString().isEmpty());
}

void TestQuarilLitePages::everyPageDrawsSomething_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("edition");
    QTest::newRow("Quaril Lite") << quint16(0xB40E) << "quarillite";
    QTest::newRow("Vorpex KAV") << quint16(0xB4F8) << "quarilliteOEM";
}

// One picture per page; KELM_SCREENSHOTS names a folder to keep them in.
void TestQuarilLitePages::everyPageDrawsSomething()
{
    QFETCH(quint16, productId);
    QFETCH(QString, edition);
    LiteWindowRig w(productId);
    show(w);
    const char *pages[] = {"keys", "macros", "lighting", "notices", "timers", "sounds", "statistics", "keyboard", "firmware"};
    QCOMPARE(w.view()->rootObject()->property("pages").toList().size(), int(std::size(pages)));
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("%1-%2.png").arg(edition, QLatin1String(pages[i]))));
    }
}

void TestQuarilLitePages::statisticsPageShowsEveryFigure_data()
{
    QTest::addColumn<bool>("countersAnswer");
    QTest::newRow("counters read") << true;
    QTest::newRow("counters never answer") << false;
}

// The page at its opening and once the keyboard answered: every summary figure and the count of
// each counted key, by its name; a counter the keyboard does not give reads "unavailable", never
// a number the page could not make.
void TestQuarilLitePages::statisticsPageShowsEveryFigure()
{
    QFETCH(bool, countersAnswer);
    LiteWindowRig w(0xB40E, [&](SimQuarilLite &sim) {
        sim.setPressCount(0x04, 7);
        sim.setPressCount(0xA0, 3);
        if (!countersAnswer)
            sim.refuseCommand(0x93, 1000000);
    });
    show(w);
    showTab(w, StatisticsTab);
    auto *page = qobject_cast<QQuickItem *>(w.find("pageStatistics"));
    QVERIFY(page && page->isVisible());
    const auto noFailedFigure = [&] {
        for (const QString &t : shownTexts(page)) {
            if (t.contains(QLatin1String("NaN")) || t.contains(QLatin1String("undefined")) || t.contains(QLatin1String("own count")))
                return t;
        }
        return QString();
    };
    QCOMPARE(noFailedFigure(), QString());
    // Opened before the keyboard had the time to answer.
    QCOMPARE(textOf(w, "txtStat7"), QStringLiteral("reading"));
    QTRY_VERIFY_WITH_TIMEOUT(textOf(w, "txtStat7") != QLatin1String("reading"), 5000);
    QCOMPARE(noFailedFigure(), QString());
    const QVariantList figures = w.device().statistics().list();
    if (countersAnswer) {
        QCOMPARE(textOf(w, "txtStat7"), QString::number(figures.at(7).toUInt()));
        QCOMPARE(textOf(w, "txtStat9"), QString::number(figures.at(9).toUInt()));
        QCOMPARE(textOf(w, "txtKeyCount4"), QStringLiteral("7"));
        // The extra keys come last in the list.
        QMetaObject::invokeMethod(w.find("listKeyCounts"), "positionViewAtEnd");
        QTRY_COMPARE(textOf(w, "txtKeyCount160"), QStringLiteral("3"));
        QVERIFY(shownTexts(page).contains(QStringLiteral("Extra key 1")));
    } else {
        for (const char *name : {"txtStat5", "txtStat7", "txtStat8", "txtStat9", "txtStat10", "txtKeyCount4"})
            QCOMPARE(textOf(w, name), QStringLiteral("unavailable"));
    }
    // Figures the keyboard gives whatever its counters do.
    QCOMPARE(textOf(w, "txtStat0"), QStringLiteral("510"));
    QCOMPARE(textOf(w, "txtStat3"), QString::number(figures.at(3).toUInt()));
    // Every counted key has its row: 106 main keys and 9 extra keys.
    QCOMPARE(w.find("listKeyCounts")->property("count").toInt(), 115);
    QVERIFY(shownTexts(page).contains(QStringLiteral("A")));
}

// The distance choice gives the travel in the unit it names; the designated-keys mode of the
// keyboard page counts only the keys designated there.
void TestQuarilLitePages::statisticsControlsChangeWhatTheyName()
{
    LiteWindowRig w(0xB40E, [](SimQuarilLite &sim) {
        sim.setPressCount(0x04, 60000);
        sim.setPressCount(0x05, 40000);
        sim.setPressCount(0x06, 5);
    });
    show(w);
    showTab(w, StatisticsTab);
    QTRY_VERIFY_WITH_TIMEOUT(textOf(w, "txtStat7") != QLatin1String("reading"), 5000);
    const uint metres = w.device().statistics().list().at(5).toUInt();
    QCOMPARE(textOf(w, "txtStat5"), QStringLiteral("%1 km").arg(metres / 1000.0, 0, 'f', 2));
    activate(w, "cbMeasurementScale", 1);
    QCOMPARE(textOf(w, "txtStat5"), QStringLiteral("%1 miles").arg(metres / 1609.344, 0, 'f', 2));
    QVERIFY(!w.find("txtDesignatedPresses")->property("visible").toBool());

    // On the keyboard page: count the designated keys only, A and C designated.
    showTab(w, StatisticsTab + 1);
    activate(w, "cbStatisticsKeys", 1);
    w.window->setDesignateKey(0x04, true);
    w.window->setDesignateKey(0x06, true);
    showTab(w, StatisticsTab);
    QTRY_COMPARE(w.find("listKeyCounts")->property("count").toInt(), 2);
    QTRY_COMPARE(textOf(w, "txtDesignatedPresses"), QStringLiteral("60005"));
    QCOMPARE(textOf(w, "txtKeyCount6"), QStringLiteral("5"));
    // Kept for the next opening.
    QCOMPARE(w.window->getMeasurementScaleCurrentIndex(), 1u);
}

QTEST_MAIN(TestQuarilLitePages)
#include "tst_quarilliteui_pages.moc"
