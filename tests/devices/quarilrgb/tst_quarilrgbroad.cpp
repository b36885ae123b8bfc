#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The real program on the simulated keyboard (KELM_SIMULATE): it finds the keyboard, builds
// its device object, which reads the keyboard and writes its settings file.
class TestQuarilRGBRoad : public QObject
{
    Q_OBJECT
private slots:
    void realProgramOnTheSimulatedKeyboard();
};

void TestQuarilRGBRoad::realProgramOnTheSimulatedKeyboard()
{
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("Kelm"), QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"),
                                QStringLiteral("kelm.qrs"), QStringLiteral("hints.js"), QStringLiteral("devices.ini")})
        QVERIFY2(QFile::copy(builtProgramFolder() + QLatin1Char('/') + name, dir.filePath(name)), qPrintable(name));
    QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The row is handled only when its window pack is there.
    QFile pack(dir.filePath(QStringLiteral("quarilRGB.qrs")));
    QVERIFY(pack.open(QIODevice::WriteOnly));
    pack.write("pack");
    pack.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B500"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelm.quarilrgb.debug=true"));
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-quarilrgb-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.start(dir.filePath("Kelm"), {});
    QVERIFY(kelm.waitForStarted());

    // The device object makes its folders and settings file, and reads the macro memory.
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += kelm.readAllStandardError()).contains("usedMacros:"), 60000);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Settings/QUARIL RGB"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Macro/QUARIL RGB"))).isDir());
    QVERIFY2(err.contains("KELM_SIMULATE"), err.constData());
    QCOMPARE(kelm.state(), QProcess::Running);
    XDisplayTools::stop(kelm);
}

QTEST_MAIN(TestQuarilRGBRoad)
#include "tst_quarilrgbroad.moc"
