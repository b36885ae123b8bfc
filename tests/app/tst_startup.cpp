#include "app/kelm.h"
#include "app/widget.h"
#include "platform/singleinstance/singleinstance.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

const QStringList defaultKeys = {
    "ddlExplainLanguage/index", "ddlKeyboardKeymap/index", "chbAutoSaveWhenKelmExit/isChecked",
    "cnoProfileChange/genre", "cnoProfileChange/useSound", "cnoProfileChange/useOSD",
    "cnoDPIChange/genre", "cnoDPIChange/useSound", "cnoDPIChange/useOSD",
    "cnoSensitivityChange/genre", "cnoSensitivityChange/useSound", "cnoSensitivityChange/useOSD",
    "cnoVolumeChange/genre", "cnoVolumeChange/useSound", "cnoVolumeChange/useOSD",
    "osdcoButtons/index", "pb/index", "fso/index", "ddlBackground/index",
};

// Copies the built program and its packs into a folder of its own, so its settings land there.
bool copyProgram(const QString &to)
{
    for (const char *name : {"Kelm", "basic.qrs", "index.qrs", "kelm.qrs", "hints.js", "devices.ini"}) {
        const QString from = builtProgramFolder() + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::copy(from, to + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    return QFile::setPermissions(to + QStringLiteral("/Kelm"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartWritesDefaults();
    void secondStartRewritesOnlyLocale();
    void leftoverUpdateFileIsDeleted();
    void languageIndexFollowsSystem();
    void windowShape();
    void trayMenuQuitsTheProgram();
    void handOverToRunningInstance();
    void handOverTimesOut();
    void nameInTheSharedFolderCannotBlockTheStart();
    void anotherUsersListenerIsNoInstance();
    void secondProgramStartHandsOver();
};

void TestStartup::firstStartWritesDefaults()
{
    TempProgramFolder folder;
    { Widget w; }
    for (const char *sub : {"Settings", "Macro", "Timer", "Sound", "Profile"})
        QVERIFY2(QDir(folder.filePath(QLatin1String(sub))).exists(), sub);
    QSettings ini(folder.filePath(QStringLiteral("Settings/settings.ini")), QSettings::IniFormat);
    QStringList keys = ini.allKeys();
    for (const char *locale : {"locale/country", "locale/language", "locale/script"}) {
        QVERIFY2(keys.removeOne(QLatin1String(locale)), locale);
    }
    keys.sort();
    QStringList expected = defaultKeys;
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(ini.value("osdcoButtons/index").toInt(), 2);
    QCOMPARE(ini.value("pb/index").toInt(), 4);
    QCOMPARE(ini.value("fso/index").toInt(), 0);
    QCOMPARE(ini.value("chbAutoSaveWhenKelmExit/isChecked").toBool(), false);
    QCOMPARE(ini.value("locale/language").toInt(), int(QLocale::system().language()));
}

void TestStartup::secondStartRewritesOnlyLocale()
{
    TempProgramFolder folder;
    QVERIFY(folder.write(QStringLiteral("Settings/settings.ini"),
                         "[pb]\nindex=1\n[locale]\nlanguage=9999\n"));
    { Widget w; }
    QSettings ini(folder.filePath(QStringLiteral("Settings/settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value("pb/index").toInt(), 1);
    QVERIFY(!ini.contains("osdcoButtons/index"));
    QCOMPARE(ini.value("locale/language").toInt(), int(QLocale::system().language()));
    QVERIFY(ini.contains("locale/country"));
    QVERIFY(ini.contains("locale/script"));
}

void TestStartup::leftoverUpdateFileIsDeleted()
{
    TempProgramFolder folder;
    QVERIFY(folder.write(QStringLiteral("update.exe"), "old"));
    { Widget w; }
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("update.exe"))));
}

void TestStartup::languageIndexFollowsSystem()
{
    // The system language comes from the environment at start: check it in a German child.
    if (!qEnvironmentVariableIsSet("KELM_TEST_GERMAN_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            env.insert(QLatin1String(name), QStringLiteral("de_DE.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("KELM_TEST_GERMAN_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("languageIndexFollowsSystem")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }
    QCOMPARE(QLocale::system().language(), QLocale::German);
    TempProgramFolder folder;
    QVERIFY(folder.write(QStringLiteral("hints.js"),
                         "var hints = [{name: 'English', code: 31, file: 'en.txt', isAlignRight: false},"
                         " {name: 'Deutsch', code: 42, file: 'de.txt', isAlignRight: false}];"));
    Widget w;
    QCOMPARE(w.hints.size(), 2);
    // German is language 42 of the hint table's numbering.
    QCOMPARE(w.settings->value("ddlExplainLanguage/index").toInt(), 1);
}

void TestStartup::windowShape()
{
    TempProgramFolder folder;
    Widget w;
    QCOMPARE(w.windowTitle(), QStringLiteral("KELM"));
    QCOMPARE(w.size(), QSize(1, 1));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(w.x(), (screen.width() - 1024) / 2);
    QCOMPARE(w.y(), (screen.height() - 768) / 2 + 690);
    QVERIFY(w.settingsWindow);
    QCOMPARE(w.settingsWindow->pos(), QPoint(w.x(), w.y() - 690));
    QCOMPARE(Widget::instance(), &w);
    QCOMPARE(Widget::mainWindow, &w);
}

void TestStartup::trayMenuQuitsTheProgram()
{
    TempProgramFolder folder;
    Widget w;
    const QList<QAction *> actions = w.trayContextMenu()->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("&Open"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Mi&nimize"));
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->text(), QStringLiteral("&Quit"));
    QCOMPARE(w.tray()->toolTip(), QStringLiteral("BRELLIC KELM"));

    // Minimise deletes the settings window; a hand-over from a second start brings it back.
    actions.at(1)->trigger();
    QVERIFY(!w.settingsWindow);
    QVERIFY(w.minimised);
    w.appMsgReceived(QStringLiteral("someDataString"));
    QVERIFY(w.settingsWindow);
    QVERIFY(!w.minimised);

    QTimer::singleShot(0, actions.at(3), &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!w.tray()->isVisible());
}

void TestStartup::handOverToRunningInstance()
{
    const QString name = QStringLiteral("kelm-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    QVERIFY(!running.isRunning());
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    // The second start blocks while it waits for the receipt, as a second process would.
    std::atomic<int> outcome{-1};
    std::unique_ptr<QThread> second(QThread::create([&] {
        SingleInstance other(name);
        outcome = other.isRunning() ? (other.sendMessage(QStringLiteral("someDataString"), 5000) ? 0 : 1) : 2;
    }));
    second->start();
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
    QCOMPARE(received.first().first().toString(), QStringLiteral("someDataString"));
    QVERIFY(second->wait(10000));
    QCOMPARE(outcome.load(), 0);
}

void TestStartup::handOverTimesOut()
{
    // An instance that takes the connection but never answers.
    const QString name = QStringLiteral("kelm-mute-%1").arg(QCoreApplication::applicationPid());
    QLocalServer mute;
    QVERIFY(mute.listen(SingleInstance(name).serverName()));
    SingleInstance second(name);
    QVERIFY(second.isRunning());
    QVERIFY(!second.sendMessage(QStringLiteral("someDataString"), 300));
}

void TestStartup::nameInTheSharedFolderCannotBlockTheStart()
{
    // Anyone may listen in the shared temp folder under the name a start looks for.
    const QString name = QStringLiteral("kelm-squat-%1").arg(QCoreApplication::applicationPid());
    QLocalServer squatter;
    QVERIFY(squatter.listen(QDir::tempPath() + QLatin1Char('/') + name));
    SingleInstance first(name);
    QVERIFY(!first.isRunning());
    const QFileInfo folder(QFileInfo(first.serverName()).absolutePath());
    QVERIFY2(!first.serverName().startsWith(QDir::tempPath() + QLatin1Char('/') + name), qPrintable(first.serverName()));
    QCOMPARE(folder.ownerId(), uint(getuid()));
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                     | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // The instance that started is found by the next start.
    SingleInstance second(name);
    QVERIFY(second.isRunning());
}

void TestStartup::anotherUsersListenerIsNoInstance()
{
    if (geteuid() != 0)
        QSKIP("needs to start a process as another user");
    char folderTemplate[] = "/tmp/kelm-foreign-XXXXXX";
    QVERIFY(mkdtemp(folderTemplate));
    const QString path = QString::fromLocal8Bit(folderTemplate) + QStringLiteral("/instance");
    QVERIFY(chmod(folderTemplate, 0777) == 0);
    int ready[2];
    int done[2];
    QVERIFY(pipe(ready) == 0 && pipe(done) == 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const pid_t child = fork();
    if (child == 0) {
        // Another user's program holding the name.
        char c = 0;
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 8) != 0)
            _exit(2);
        (void)!write(ready[1], "r", 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    QCOMPARE(read(ready[0], &c, 1), ssize_t(1));
    {
        SingleInstance start(path);
        QVERIFY(!start.isRunning());
        QVERIFY(!start.sendMessage(QStringLiteral("someDataString"), 1000));
        // The stranger's socket is left alone.
        QVERIFY(QFile::exists(path));
    }
    (void)!write(done[1], "d", 1);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile::remove(path);
    QDir().rmdir(QString::fromLocal8Bit(folderTemplate));
}

void TestStartup::secondProgramStartHandsOver()
{
    QTemporaryDir dir;
    QVERIFY(copyProgram(dir.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-spawn-%1").arg(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(dir.filePath(QStringLiteral("Kelm")), {});
    QVERIFY(first.waitForStarted());
    // Running once its settings exist.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("Settings/settings.ini"))), 20000);

    QProcess second;
    second.setProcessEnvironment(env);
    // Qt's own options pass; the program has none of its own besides --help and --version.
    second.start(dir.filePath(QStringLiteral("Kelm")), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
