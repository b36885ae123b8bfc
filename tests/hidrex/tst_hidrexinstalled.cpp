#include "platform/winmsg/winmsg.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

// Hidrex as `cmake --install` puts it: beside Kelm, finding its libraries from there.
class TestHidrexInstalled : public QObject
{
    Q_OBJECT
private slots:
    void installedBesideKelmAndServesTheHeadset();
};

void TestHidrexInstalled::installedBesideKelmAndServesTheHeadset()
{
    const QString bin = QStringLiteral(KELM_STAGE KELM_STAGE_PREFIX "/bin");
    QVERIFY(QFileInfo(bin + QStringLiteral("/Kelm")).isExecutable());
    const QString program = bin + QStringLiteral("/Hidrex");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    MessageEndpoint kelm(QStringLiteral("QWidget"), QStringLiteral("KELM"));
    kelm.setRemoteMessages({0x2400});
    QStringList got;
    kelm.setHandler([&got](const WindowMessage &m, MessageAnswer *) {
        got << QStringLiteral("%1,%2").arg(m.wParam).arg(m.lParam);
        return false;
    });
    QVERIFY(kelm.listen());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B4FB"));
    env.insert(QStringLiteral("KELM_SIM_CM108AH_GPIO"), QStringLiteral("12 13"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QProcess hidrex;
    hidrex.setProcessEnvironment(env);
    hidrex.setProcessChannelMode(QProcess::ForwardedChannels);
    hidrex.start(program, {QStringLiteral("-show")});
    QVERIFY(hidrex.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(got, QStringList{"1,1"}, 20000);
    hidrex.kill();
    hidrex.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestHidrexInstalled)
#include "tst_hidrexinstalled.moc"
