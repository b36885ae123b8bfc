#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/wavefile.h"
#include "framework/macro.h"
#include "framework/timerfile.h"
#include "sim/simstatefile.h"
#include "tests/kit/filefault.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QResource>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheWholeFile_data();
    void writesTheWholeFile();
    void keepsAnExistingFilesPermissions();
    void writesWhatALinkNames();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void everyKindKeepsTheOldFileUnderAFault_data();
    void everyKindKeepsTheOldFileUnderAFault();
    void settingsThatCannotBeSavedAreToldOnce_data();
    void settingsThatCannotBeSavedAreToldOnce();
    void reasonsReadInChinese_data();
    void reasonsReadInChinese();
};

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

void TestAtomicFile::writesTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file yet
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("a new file") << QByteArray("<none>") << QByteArray("Send, a\r\n");
    QTest::newRow("a longer file over a short one") << QByteArray("x") << QByteArray(70000, 'm');
    QTest::newRow("a short file over a longer one") << QByteArray(5000, 'o') << QByteArray("Sleep, 20\r\n");
    QTest::newRow("nothing over a file") << QByteArray("old") << QByteArray();
}

void TestAtomicFile::writesTheWholeFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P1K3_20260101_120000.ahk"));
    std::unique_ptr<QFile> reader;
    if (before != "<none>") {
        put(path, before);
        // A reader that has the old file open goes on reading the old file: it is replaced, not
        // written over.
        reader = std::make_unique<QFile>(path);
        QVERIFY(reader->open(QIODevice::ReadOnly));
    }
    QString error;
    QVERIFY(writeFileAtomically(path, data, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(contentOf(path), data);
    if (reader)
        QCOMPARE(reader->readAll(), before);
    // Nothing else is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("P1K3_20260101_120000.ahk")});
}

void TestAtomicFile::keepsAnExistingFilesPermissions()
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.ahk"));
    put(kept, "old");
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);
    QVERIFY(writeFileAtomically(kept, "new"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(kept).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0640));

    // A new file is made as any other: readable by all the user's mask allows.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = dir.filePath(QStringLiteral("fresh.ahk"));
    QVERIFY(writeFileAtomically(fresh, "new"));
    QVERIFY(::stat(QFile::encodeName(fresh).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0666 & ~mask));
}

void TestAtomicFile::writesWhatALinkNames()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.ahk"));
    const QString link = dir.filePath(QStringLiteral("link.ahk"));
    put(target, "old");
    QVERIFY(QFile::link(target, link));
    QVERIFY(writeFileAtomically(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(target), QByteArray("new"));
}

void TestAtomicFile::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder that is not there") << QStringLiteral("gone/new.ahk");
    QTest::newRow("a folder in the way") << QStringLiteral("folder");
}

void TestAtomicFile::refusalsChangeNothing()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QString error;
    QVERIFY(!writeFileAtomically(dir.filePath(name), "data", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}

namespace {

// The kinds of file the program writes, each through its own writer.
enum class WrittenKind { Macro, Timer, Sound, Copy, SimulatedMemory };

const char *extensionOfKind(WrittenKind kind)
{
    switch (kind) {
    case WrittenKind::Macro:
        return "ahk";
    case WrittenKind::Timer:
        return "ini";
    case WrittenKind::Sound:
        return "wav";
    case WrittenKind::SimulatedMemory:
        return "state";
    case WrittenKind::Copy:
        break;
    }
    return "dor";
}

bool writeOfKind(WrittenKind kind, const QString &path, const QString &copySource)
{
    switch (kind) {
    case WrittenKind::Macro:
        return Macro::Cmds::saveFileBytes(path, Macro::encodeMacroText({QStringLiteral("Send, a"), QStringLiteral("Sleep, 20")}));
    case WrittenKind::Timer:
        return TimerFile::write(path, TimerFile::defaults());
    case WrittenKind::Sound:
        return WaveFile::write(path, SoundFormat(), QByteArray(9000, '\x10'));
    case WrittenKind::Copy:
        return FileWrite::copy(copySource, path);
    case WrittenKind::SimulatedMemory: {
        // The keeper writes into the state folder it is given; it says nothing but in the log, so
        // the answer is whether the file took the new memory.
        const QFileInfo at(path);
        qputenv("KELM_SIMULATE_STATE", QFile::encodeName(at.absolutePath()));
        const auto unset = qScopeGuard([] { qunsetenv("KELM_SIMULATE_STATE"); });
        const SimMemory memory{{QStringLiteral("keys"), QByteArray(700, '\x04')}};
        SimStateKeeper keeper(at.completeBaseName(), [memory] { return memory; });
        keeper.flush();
        return contentOf(path) == SimStateFile::encode(memory);
    }
    }
    return false;
}

// Where the fault comes from: the step's own hook, or a file system that is full or read-only.
constexpr int RealSmallFileSystem = -1;
constexpr int RealReadOnlyFileSystem = -2;

// Asks nothing; keeps what it was to tell.
class KeptQuestions : public DeviceShell
{
public:
    void ask(QObject *, const QString &, int, const QString &text, const QString &, const QString &, const QString &,
             Answer) override
    {
        texts << text;
    }
    QStringList texts;
};

} // namespace

void TestAtomicFile::everyKindKeepsTheOldFileUnderAFault_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    const struct
    {
        WrittenKind kind;
        const char *name;
    } kinds[] = {{WrittenKind::Macro, "macro file"},
                 {WrittenKind::Timer, "timer file"},
                 {WrittenKind::Sound, "sound file"},
                 {WrittenKind::Copy, "file copied into a folder"},
                 {WrittenKind::SimulatedMemory, "simulated memory"}};
    const struct
    {
        int fault;
        const char *name;
        const char *reason;
    } faults[] = {{int(FileWrite::Fault::NoSpace), "no space", "no space left on the device"},
                  {int(FileWrite::Fault::Refused), "refused", "permission denied"},
                  {int(FileWrite::Fault::ShortWrite), "short write", "the disk took only part of it"},
                  {RealSmallFileSystem, "a full tmpfs", "no space left on the device"},
                  {RealReadOnlyFileSystem, "a read-only tmpfs", "the file system is read-only"}};
    for (const auto &k : kinds) {
        for (const auto &f : faults)
            QTest::addRow("%s, %s", k.name, f.name) << int(k.kind) << f.fault << QString::fromLatin1(f.reason);
    }
}

// The writer answers false, the old file keeps every byte, nothing is left beside it, and the
// reason is the system's.
void TestAtomicFile::everyKindKeepsTheOldFileUnderAFault()
{
    QFETCH(int, kind);
    QFETCH(int, fault);
    QFETCH(QString, reason);
    const WrittenKind written = WrittenKind(kind);
    const QString name = QStringLiteral("kept.") + QLatin1String(extensionOfKind(written));
    const QByteArray old(3000, 'o');
    QTemporaryDir sources;
    const QString copySource = sources.filePath(QStringLiteral("chosen.dor"));
    put(copySource, QByteArray(20000, 'c'));

    std::unique_ptr<SmallFileSystem> full;
    std::unique_ptr<QTemporaryDir> plain;
    QString path;
    if (fault < 0) {
        full = std::make_unique<SmallFileSystem>(QList<QPair<QString, QByteArray>>{{name, old}},
                                                fault == RealSmallFileSystem ? SmallFileSystem::Filled
                                                                            : SmallFileSystem::ReadOnly);
        if (!full->why().isEmpty())
            QSKIP(qPrintable(full->why()));
        path = full->path(name);
    } else {
        plain = std::make_unique<QTemporaryDir>();
        path = plain->filePath(name);
        put(path, old);
    }
    bool answered = true;
    {
        const FileFaultScope scope(fault < 0 ? FileWrite::Fault::None : FileWrite::Fault(fault));
        answered = writeOfKind(written, path, copySource);
    }
    QVERIFY(!answered);
    QCOMPARE(contentOf(path), old);
    QCOMPARE(FileWrite::lastReason(), reason);
    QCOMPARE(FileWrite::notWritten(path), name + QStringLiteral(" could not be written: ") + reason + QLatin1Char('.'));
    const QStringList left = full ? full->names()
                                  : QDir(plain->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(left, QStringList{name});

    // With the fault gone the same writer writes.
    if (!full) {
        QVERIFY(writeOfKind(written, path, copySource));
        QVERIFY(contentOf(path) != old);
        QVERIFY(FileWrite::lastReason().isEmpty());
    }
}

void TestAtomicFile::settingsThatCannotBeSavedAreToldOnce_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a full tmpfs") << false << "no space left on the device";
    QTest::newRow("a read-only tmpfs") << true << "the file system is read-only";
}

// Qt writes settings files itself: the reason is what the file system shows afterwards.
void TestAtomicFile::settingsThatCannotBeSavedAreToldOnce()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    SmallFileSystem full({{QStringLiteral("settings.ini"), QByteArray("[General]\nindex=1\n")}},
                        readOnly ? SmallFileSystem::ReadOnly : SmallFileSystem::Filled);
    if (!full.why().isEmpty())
        QSKIP(qPrintable(full.why()));
    KeptQuestions shell;
    DeviceShell::install(&shell);
    const auto uninstall = qScopeGuard([] { DeviceShell::install(nullptr); });
    QSettings settings(full.path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("index"), QString(20000, QLatin1Char('9')));
    QString error;
    QVERIFY(!FileWrite::saveSettings(settings, &error));
    QCOMPARE(error, reason);
    QCOMPARE(shell.texts, QStringList{QStringLiteral("The settings could not be saved: settings.ini could not be written: ")
                                      + reason + QLatin1Char('.')});
    // The file keeps what it held.
    QCOMPARE(contentOf(full.path(QStringLiteral("settings.ini"))), QByteArray("[General]\nindex=1\n"));

    // Told once for the run, however often it fails again.
    settings.setValue(QStringLiteral("other"), 2);
    QVERIFY(!FileWrite::saveSettings(settings));
    QCOMPARE(shell.texts.size(), 1);
}

void TestAtomicFile::reasonsReadInChinese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("no space") << ENOSPC << "a.ahk could not be written: no space left on the device."
                              << QStringLiteral("无法写入 a.ahk：设备上没有剩余空间。");
    QTest::newRow("refused") << EACCES << "a.ahk could not be written: permission denied."
                             << QStringLiteral("无法写入 a.ahk：权限被拒绝。");
    QTest::newRow("read-only") << EROFS << "a.ahk could not be written: the file system is read-only."
                               << QStringLiteral("无法写入 a.ahk：文件系统是只读的。");
}

// The sentence a road tells reads naturally in both languages the program speaks.
void TestAtomicFile::reasonsReadInChinese()
{
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    const QString path = QStringLiteral("/somewhere/a.ahk");
    QCOMPARE(FileWrite::notWritten(path, FileWrite::reason(code)), english);
    static const bool settingsPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/kelm.qrs"));
    QVERIFY(settingsPack);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("kelm_zh"), QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&translator);
    const auto removing = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    QCOMPARE(FileWrite::notWritten(path, FileWrite::reason(code)), chinese);
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
