#include "framework/programfolder.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// Reads come from the installed data folder unless the program folder holds its own copy;
// writes always go to the program folder.
class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ProgramFolder::setDataPath(QString()); }
    void ownCopyBeforeInstalledOne_data();
    void ownCopyBeforeInstalledOne();
    void settingsStayInTheProgramFolder();
};

void TestProgramFolder::ownCopyBeforeInstalledOne_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("from");
    QTest::newRow("only installed") << false << true << "data";
    QTest::newRow("downloaded copy") << true << true << "own";
    QTest::newRow("only own") << true << false << "own";
    // A file to be written goes to the program folder.
    QTest::newRow("neither") << false << false << "own";
}

void TestProgramFolder::ownCopyBeforeInstalledOne()
{
    QFETCH(bool, own);
    QFETCH(bool, installed);
    QFETCH(QString, from);
    TempProgramFolder user;
    TempProgramFolder data; // only its folder is used
    ProgramFolder::setPath(user.path());
    ProgramFolder::setDataPath(data.path());
    if (own)
        QVERIFY(user.write(QStringLiteral("drask.qrs"), "own"));
    if (installed)
        QVERIFY(data.write(QStringLiteral("drask.qrs"), "data"));
    const QString expected = (from == QLatin1String("own") ? user : data).filePath(QStringLiteral("drask.qrs"));
    QCOMPARE(ProgramFolder::filePath(QStringLiteral("drask.qrs")), expected);
    QCOMPARE(ProgramFolder::path(), user.path());
}

void TestProgramFolder::settingsStayInTheProgramFolder()
{
    TempProgramFolder user;
    TempProgramFolder data;
    ProgramFolder::setPath(user.path());
    ProgramFolder::setDataPath(data.path());
    // Even a settings file in the data folder is not where the program writes.
    QVERIFY(data.write(QStringLiteral("Settings/settings.ini"), "[a]\nb=1\n"));
    ProgramFolder::settings()->setValue(QStringLiteral("x/y"), 2);
    ProgramFolder::settings()->sync();
    QVERIFY(QFile::exists(user.filePath(QStringLiteral("Settings/settings.ini"))));
    QCOMPARE(data.read(QStringLiteral("Settings/settings.ini")), QByteArray("[a]\nb=1\n"));
    // Without a data folder of its own choosing, a test's folder stands alone.
    ProgramFolder::setDataPath(QString());
    QCOMPARE(ProgramFolder::dataPath(), QString());
}

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
