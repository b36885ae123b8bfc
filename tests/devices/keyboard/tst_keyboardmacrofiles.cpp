#include "devices/keyboard/keyboardmacrofiles.h"

#include "framework/macro.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestKeyboardMacroFiles : public QObject
{
    Q_OBJECT
private slots:
    void onTheFlyMacroSaved_data();
    void onTheFlyMacroSaved();
    void onTheFlyMacroUnwritable();
};

void TestKeyboardMacroFiles::onTheFlyMacroSaved_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("name");
    QTest::newRow("morning") << QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9)) << "OTF_20260304_070809.ahk";
    QTest::newRow("evening") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)) << "OTF_20251231_235958.ahk";
}

void TestKeyboardMacroFiles::onTheFlyMacroSaved()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QStringList lines{QStringLiteral("Send, {a down}"), QStringLiteral("Send, {a up}")};
    const QString path = Keyboard::saveOnTheFlyMacro(dir.path(), lines, when);
    QCOMPARE(path, dir.path() + QLatin1Char('/') + name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Macro::encodeMacroText(lines));
}

void TestKeyboardMacroFiles::onTheFlyMacroUnwritable()
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/no such folder");
    QCOMPARE(Keyboard::saveOnTheFlyMacro(missing, {QStringLiteral("Send, {a}")}, QDateTime::currentDateTime()),
             QString());
}

QTEST_GUILESS_MAIN(TestKeyboardMacroFiles)
#include "tst_keyboardmacrofiles.moc"
