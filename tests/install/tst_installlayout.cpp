#include "app/devicetable.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>
#include <unistd.h>

#include <cstring>

namespace {

QString staged(const QString &relative)
{
    return QStringLiteral(KELM_STAGE KELM_STAGE_PREFIX "/") + relative;
}

// Runs a command and fails the test when it does not end with status 0.
bool succeeds(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString hex4(quint16 id)
{
    return QString::number(id, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The run path an ELF file of 64 bits names (RUNPATH, else RPATH); null when it names none or
// is no such file.
std::optional<QString> runPath(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray elf = f.readAll();
    const auto at = [&](quint64 offset, quint64 size) { return offset + size <= quint64(elf.size()); };
    Elf64_Ehdr header;
    if (!at(0, sizeof header) || std::memcmp(elf.constData(), ELFMAG, SELFMAG) != 0 || elf.at(EI_CLASS) != ELFCLASS64)
        return std::nullopt;
    std::memcpy(&header, elf.constData(), sizeof header);
    const auto section = [&](int i) {
        Elf64_Shdr s{};
        if (at(header.e_shoff + quint64(i) * sizeof s, sizeof s))
            std::memcpy(&s, elf.constData() + header.e_shoff + quint64(i) * sizeof s, sizeof s);
        return s;
    };
    for (int i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        const Elf64_Shdr strings = section(int(dynamic.sh_link));
        std::optional<QString> found;
        for (quint64 o = dynamic.sh_offset; o + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size && at(o, sizeof(Elf64_Dyn)); o += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, elf.constData() + o, sizeof entry);
            if ((entry.d_tag == DT_RUNPATH || (entry.d_tag == DT_RPATH && !found)) && at(strings.sh_offset + entry.d_un.d_val, 1))
                found = QString::fromLocal8Bit(elf.constData() + strings.sh_offset + entry.d_un.d_val);
        }
        return found;
    }
    return std::nullopt;
}

} // namespace

class TestInstallLayout : public QObject
{
    Q_OBJECT
private slots:
    void modaliasesMatchTheDeviceTable();
    void readOnlyInstallStartsForAUser();
    void writableInstallKeepsItsDataForTheUser();
    void runPathsNameNoCurrentFolder_data();
    void runPathsNameNoCurrentFolder();
};

void TestInstallLayout::runPathsNameNoCurrentFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("installed");
    for (const char *name : {"libSonivex.so", "libPLX7264.so", "libosConfLib.so", "libkelm_platform.so"})
        QTest::addRow("built %s", name) << QStringLiteral(KELM_BIN_DIR "/") + QLatin1String(name) << false;
    for (const char *name : {"bin/Kelm", "bin/Hidrex", "lib/libSonivex.so", "lib/libPLX7264.so", "lib/kelm/libosConfLib.so",
                             "lib/kelm/libkelm_platform.so"})
        QTest::addRow("installed %s", name) << staged(QLatin1String(name)) << true;
}

// A run path's empty entry is the folder the program was started in: the loader would take a
// library of that name from there. The installed files find theirs beside themselves. (The
// programs of the build tree are left out: their run path is rewritten at the install.)
void TestInstallLayout::runPathsNameNoCurrentFolder()
{
    QFETCH(QString, file);
    QFETCH(bool, installed);
    if (!QFile::exists(file))
        QSKIP(qPrintable(file + QStringLiteral(" is not built")));
    const std::optional<QString> path = runPath(file);
    QVERIFY2(path, qPrintable(file + QStringLiteral(" names no run path")));
    const QStringList entries = path->split(QLatin1Char(':'));
    QVERIFY2(!entries.contains(QString()), qPrintable(*path));
    if (installed) {
        for (const QString &entry : entries)
            QVERIFY2(entry.startsWith(QLatin1String("$ORIGIN")), qPrintable(*path));
    }
}

void TestInstallLayout::modaliasesMatchTheDeviceTable()
{
    QFile metainfo(staged(QStringLiteral("share/metainfo/" KELM_APP_ID ".metainfo.xml")));
    QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
    const QString xml = QString::fromUtf8(metainfo.readAll());
    QStringList listed;
    static const QRegularExpression alias(QStringLiteral("<modalias>([^<]*)</modalias>"));
    for (auto it = alias.globalMatch(xml); it.hasNext();)
        listed << it.next().captured(1);
    // Inside <provides>, each once.
    QVERIFY(xml.indexOf(QStringLiteral("<provides>")) < xml.indexOf(QStringLiteral("<modalias>")));
    QVERIFY(xml.lastIndexOf(QStringLiteral("</modalias>")) < xml.indexOf(QStringLiteral("</provides>")));
    const QSet<QString> listedSet(listed.begin(), listed.end());
    QCOMPARE(listedSet.size(), listed.size());

    const QList<DeviceTableEntry> table = readDeviceTable(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"));
    QVERIFY(table.size() > 30);
    QSet<QString> expected;
    for (const DeviceTableEntry &row : table)
        expected << QStringLiteral("usb:v%1p%2d*").arg(hex4(row.vid), hex4(row.pid));
    QCOMPARE(listedSet, expected);
    // The id with a leading zero (0C45) keeps its four digits.
    QVERIFY(listedSet.contains(QStringLiteral("usb:v0C45p7603d*")));
}

void TestInstallLayout::readOnlyInstallStartsForAUser()
{
    const bool root = ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (root && setpriv.isEmpty())
        QSKIP("running as root without setpriv: no normal user to start the program as");

    // A copy of the install that everybody may read and nobody may write, as below /usr.
    QTemporaryDir top(QStringLiteral("/tmp/kelm-readonly-XXXXXX"));
    QVERIFY(top.isValid());
    QVERIFY(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const auto writableAgain = qScopeGuard([&] { succeeds(QStringLiteral("chmod"), {"-R", "u+w", top.path()}); });
    const QString prefix = top.filePath(QStringLiteral("usr"));
    QVERIFY(succeeds(QStringLiteral("cp"), {"-a", staged(QString()), prefix}));
    QVERIFY(succeeds(QStringLiteral("chmod"), {"-R", "a-w,a+rX", prefix}));
    const QStringList installed = filesBelow(prefix);

    // The user's home, owned by the user the program runs as.
    const QString home = top.filePath(QStringLiteral("home"));
    const QString runtime = top.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (root)
        QVERIFY(succeeds(QStringLiteral("chown"), {"65534:65534", home, runtime}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B401"));
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-readonly-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.setWorkingDirectory(QStringLiteral("/"));
    const QString program = prefix + QStringLiteral("/bin/Kelm");
    if (root)
        kelm.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program});
    else
        kelm.start(program, {});
    QVERIFY(kelm.waitForStarted());

    // Its settings go to the user's data folder, and the simulated mouse is set up, which
    // needs its pack from the installed data folder; its folders land beside the settings.
    const QString user = home + QStringLiteral("/.local/share/kelm");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(user + QStringLiteral("/Settings/settings.ini")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(user + QStringLiteral("/Settings/DRASK")).isDir(), 20000);
    for (const char *folder : {"Macro", "Timer", "Sound", "Profile"})
        QVERIFY2(QFileInfo(user + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
    QCOMPARE(kelm.state(), QProcess::Running);
    kelm.terminate();
    QVERIFY(kelm.waitForFinished(10000));
    const QString err = QString::fromLocal8Bit(kelm.readAllStandardError());
    QVERIFY2(!err.contains(QStringLiteral("cannot load the pack")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("No such file")), qPrintable(err));
    QCOMPARE(filesBelow(prefix), installed);
}

// Started by a user who may write the install's bin folder (root, as with sudo), the installed
// program still keeps its data in that user's data folder, never beside itself.
void TestInstallLayout::writableInstallKeepsItsDataForTheUser()
{
    QTemporaryDir top(QStringLiteral("/tmp/kelm-writable-XXXXXX"));
    QVERIFY(top.isValid());
    const QString prefix = top.filePath(QStringLiteral("usr"));
    QVERIFY(succeeds(QStringLiteral("cp"), {"-a", staged(QString()), prefix}));
    QVERIFY(succeeds(QStringLiteral("chmod"), {"-R", "u+w", prefix}));
    const QStringList installed = filesBelow(prefix);
    const QString home = top.filePath(QStringLiteral("home"));
    const QString runtime = top.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-writable-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.setWorkingDirectory(QStringLiteral("/"));
    kelm.start(prefix + QStringLiteral("/bin/Kelm"), {});
    QVERIFY(kelm.waitForStarted());
    const QString user = home + QStringLiteral("/.local/share/kelm");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(user + QStringLiteral("/Settings/settings.ini")), 20000);
    for (const char *folder : {"Macro", "Timer", "Sound", "Profile"})
        QVERIFY2(QFileInfo(user + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
    kelm.terminate();
    QVERIFY(kelm.waitForFinished(10000));
    QCOMPARE(filesBelow(prefix), installed);
}

QTEST_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
