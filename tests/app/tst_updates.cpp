#include "app/archive.h"
#include "app/detachedstart.h"
#include "app/devicefamilies.h"
#include "app/downloader.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/scriptvalues.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "platform/driverstore/systemfolders.h"
#include "platform/process/watchedprocess.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/filefault.h"
#include "tests/kit/testkit.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class UpdatedDeviceUI : public HIDDeviceUI
{
    Q_OBJECT
public:
    UpdatedDeviceUI(QWidget *parent, HIDDevice *dev) : HIDDeviceUI(parent, dev) {}
    int deviceType() override { return 5; }
    void setLanguage(int) override {}
};

class UpdatedDevice : public HIDDevice
{
    Q_OBJECT
public:
    explicit UpdatedDevice(quint32) {}
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString file) override { firmware << file; }
    QString firmwareVersion() override { return QStringLiteral("1.00"); }
    HIDDeviceUI *createUI(QWidget *parent) override { return new UpdatedDeviceUI(parent, this); }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }

    QStringList firmware;
};

struct ZipEntry
{
    QString name;
    QByteArray data;
    bool link = false;
};

bool makeZip(const QString &path, const QList<ZipEntry> &entries)
{
    QuaZip zip(path);
    zip.setOsCode(3);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.externalAttr = (entry.link ? 0120777u : 0100644u) << 16;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        file.write(entry.data);
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

QByteArray zipBytes(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    if (!makeZip(path, entries))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray indexScript(const QString &version, const QString &win = QString())
{
    QString text = QStringLiteral("var version = \"%1\";\n").arg(version);
    if (!win.isEmpty())
        text += QStringLiteral("var win = %1;\n").arg(win);
    return text.toUtf8();
}

// Polls a take operation as the automatic checks do; each value is answered once, so the
// value is kept from the call that got it.
template <typename Take> auto takeWhenFetched(Take take)
{
    decltype(take()) value{};
    // A value that never came is the empty one the caller compares against.
    (void)QTest::qWaitFor([&] {
        value = take();
        return value != decltype(value){};
    }, 5000);
    return value;
}

struct Started
{
    QString program;
    QStringList arguments;
    QString folder;
};

int messagesContaining(const char *text)
{
    int n = 0;
    for (const MsgBox::Call &call : std::as_const(MsgBox::history()))
        n += call.message.contains(QLatin1String(text)) ? 1 : 0;
    return n;
}

// A program folder with its own index pack, a download host on 127.0.0.1 and a recorder in
// place of the updater start.
class UpdateFixture
{
public:
    explicit UpdateFixture(const QByteArray &localIndex = indexScript(QStringLiteral("1.0.0")))
    {
        QFile basic(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        if (basic.open(QIODevice::ReadOnly))
            folder.write(QStringLiteral("basic.qrs"), basic.readAll());
        makeIndexPack(localIndex);
        folder.write(QStringLiteral("drask.qrs"), "old pack");
        QSettings *settings = ProgramFolder::settings();
        settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
        settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
        settings->setValue(QStringLiteral("Download/updaterArchive"),
                           server.base() + QStringLiteral("/brellic/fw1/VellinU6FWUpdater.zip"));
        settings->sync();
        DetachedStart::setStarter([this](const QString &program, const QStringList &arguments, const QString &cwd) {
            started.append({program, arguments, cwd});
            return true;
        });
    }
    ~UpdateFixture()
    {
        widget.reset();
        DetachedStart::setStarter({});
    }
    Widget &start()
    {
        widget = std::make_unique<Widget>();
        return *widget;
    }
    KELM &kelm() { return *widget->settingsWindow; }
    QStringList updateFolders() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("{*}")}, QDir::Dirs);
    }

    TempProgramFolder folder;
    SimBusScope bus;
    TestHttpServer server;
    std::unique_ptr<Widget> widget;
    QList<Started> started;

private:
    void makeIndexPack(const QByteArray &script)
    {
        QTemporaryDir source;
        QFile::remove(source.filePath(QStringLiteral("index.qs")));
        QFile qs(source.filePath(QStringLiteral("index.qs")));
        qs.open(QIODevice::WriteOnly);
        qs.write(script);
        qs.close();
        QFile qrc(source.filePath(QStringLiteral("index.qrc")));
        qrc.open(QIODevice::WriteOnly);
        qrc.write("<RCC><qresource prefix=\"/\"><file>index.qs</file></qresource></RCC>");
        qrc.close();
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
        QProcess::execute(rcc, {QStringLiteral("-binary"), qrc.fileName(), QStringLiteral("-o"),
                                folder.filePath(QStringLiteral("index.qrs"))});
    }
};

} // namespace

class TestUpdates : public QObject
{
    Q_OBJECT

private slots:
    // First: it looks at the libraries mapped before any FTP download of this process.
    void ftpLibraryComesWithTheFirstFtpDownload();
    void downloadedScriptsAreSandboxed_data();
    void downloadedScriptsAreSandboxed();
    void init();
    void cleanup();

    void archiveEntriesAreConfined_data();
    void damagedEntryEndsTheExtraction();
    void archiveExpandingPastItsBoundLeavesNothing_data();
    void archiveExpandingPastItsBoundLeavesNothing();
    void archiveThatCannotBePlacedLeavesNothing();
    void archiveIsRefusedByTheSizesItDeclares_data();
    void archiveIsRefusedByTheSizesItDeclares();
    void archiveEntriesAreConfined();
    void downloaderEndsEveryTransfer_data();
    void downloaderEndsEveryTransfer();

    void versionNotice_data();
    void versionNotice();
    void fullUpdateCheck_data();
    void fullUpdateCheck();
    void programUpdateStartsUpdaterAfterLastFile_data();
    void programUpdateStartsUpdaterAfterLastFile();
    void updaterThatDoesNotStartIsReported();
    void failedUpdateFileCancelsUpdate();
    void updateCheckAnswersInTheChosenLanguage_data();
    void updateCheckAnswersInTheChosenLanguage();
    void firmwareListAndHandOver();
    void firmwareThatCannotBeAskedForIsTold();
    void failedFirmwareDownloadEndsAndTells();
    void firmwareOnAFullDiskIsTold();
    void modelUpdaterIsUnpackedAndStarted();
    void headsetDriverChain_data();
    void headsetDriverChain();
    void headsetDriverOffer_data();
    void headsetDriverOffer();
    void packReplacementRebuildsWindow();
};

void TestUpdates::init()
{
    MsgBox::history().clear();
    MsgBox::setAnswer(-1);
    registerDeviceClassRows();
    HIDDevice::registerFamily(DeviceFamily::Drask, [](quint32 a) { return new UpdatedDevice(a); });
}

void TestUpdates::cleanup()
{
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

// ---- archives and downloads

void TestUpdates::archiveEntriesAreConfined_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("fromMemory");
    const ZipEntry good{QStringLiteral("sub/ok.txt"), "ok"};
    // The archive read from its file, and its bytes read from memory.
    for (const bool memory : {false, true}) {
        const char *how = memory ? " (from memory)" : "";
        QTest::addRow("plain entries with a sub-folder%s", how)
            << QList<ZipEntry>{good, {QStringLiteral("top.txt"), "t"}} << true << memory;
        QTest::addRow("dot-dot entry%s", how)
            << QList<ZipEntry>{good, {QStringLiteral("sub/../../escape.txt"), "x"}} << false << memory;
        QTest::addRow("absolute entry%s", how)
            << QList<ZipEntry>{good, {QStringLiteral("/tmp/kelm-escape.txt"), "x"}} << false << memory;
        QTest::addRow("backslash entry%s", how)
            << QList<ZipEntry>{good, {QStringLiteral("..\\escape.txt"), "x"}} << false << memory;
        QTest::addRow("link entry%s", how)
            << QList<ZipEntry>{good, {QStringLiteral("link"), "/etc", true}} << false << memory;
        QTest::addRow("entry through a link already there%s", how)
            << QList<ZipEntry>{{QStringLiteral("out/escape.txt"), "x"}} << false << memory;
    }
}

void TestUpdates::archiveEntriesAreConfined()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(bool, accepted);
    QFETCH(bool, fromMemory);
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("target"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(target) && QDir().mkpath(outside));
    QVERIFY(QFile::link(outside, target + QStringLiteral("/out")));
    const QString archive = root.filePath(QStringLiteral("a.zip"));
    QVERIFY(makeZip(archive, entries));

    if (fromMemory) {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        QVERIFY(QFile::remove(archive));
        QBuffer buffer(&bytes);
        QCOMPARE(Archive::extractAll(&buffer, target), accepted);
    } else {
        QCOMPARE(Archive::extractAll(archive, target), accepted);
    }
    QVERIFY(QDir(outside).isEmpty());
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("escape.txt"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/kelm-escape.txt")));
    if (accepted) {
        QCOMPARE(QFile(target + QStringLiteral("/sub/ok.txt")).size(), 2);
        QVERIFY(QFile::exists(target + QStringLiteral("/top.txt")));
    } else {
        QVERIFY(!QFile::exists(target + QStringLiteral("/sub/ok.txt")));
    }
}

// An entry whose stored size is larger than its data stops giving bytes before its end without
// an error; the extraction used to wait for the end for ever.
void TestUpdates::damagedEntryEndsTheExtraction()
{
    QByteArray bytes = QByteArray::fromHex(
        "504b030414000000000026a5905dac2a93d802000000020000000500004555432d4b746a69504b030414000800000026"
        "a5905d96e92f5a0500000005000000090000007375622f62d5747874746b657265504b0102140314000000000026a590"
        "5dac2a93d80200000002000000050000000000000000000000800100000000612e747874504b01021403140000000000"
        "26a5905d96e92f5a05000000050007000900000000000000000000008001250000007375622f622e747874504b050600"
        "000000020002006a000000510000");
    QTemporaryDir root;
    QBuffer buffer(&bytes);
    QVERIFY(!Archive::extractAll(&buffer, root.path()));
}

namespace {

// An archive small on disk whose last entry expands to zeros: entries of data first, then
// bombBytes of zeros, deflated.
bool makeZipBomb(const QString &path, const QList<ZipEntry> &entries, qint64 bombBytes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name)))
            return false;
        file.write(entry.data);
        file.close();
    }
    QuaZipFile bomb(&zip);
    if (!bomb.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("sub/zeros.bin")), nullptr, 0, Z_DEFLATED, Z_BEST_COMPRESSION))
        return false;
    const QByteArray zeros(1 << 20, '\0');
    for (qint64 left = bombBytes; left > 0; left -= zeros.size())
        bomb.write(zeros.constData(), std::min<qint64>(left, zeros.size()));
    bomb.close();
    zip.close();
    return zip.getZipError() == 0;
}

// Every file and folder below root, hidden ones included.
QStringList everythingUnder(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    return found;
}

} // namespace

void TestUpdates::archiveExpandingPastItsBoundLeavesNothing_data()
{
    QTest::addColumn<qint64>("zeros");
    QTest::addColumn<qint64>("entryBound");
    QTest::addColumn<qint64>("totalBound");
    QTest::addColumn<bool>("fromMemory");
    const qint64 mb = 1 << 20;
    const Archive::Limits defaults;
    for (const bool memory : {false, true}) {
        const char *how = memory ? " (from memory)" : "";
        QTest::addRow("zeros past the entry bound%s", how) << 3 * mb << 2 * mb << defaults.totalBytes << memory;
        QTest::addRow("zeros past the whole bound%s", how) << 3 * mb << defaults.entryBytes << 3 * mb << memory;
    }
    QTest::newRow("zeros past the bound every archive is given")
        << defaults.entryBytes + mb << defaults.entryBytes << defaults.totalBytes << false;
}

// A small archive that expands past the bound is refused as its bytes come out, and nothing of
// it is left: no partial file, no entry before it, no folder.
void TestUpdates::archiveExpandingPastItsBoundLeavesNothing()
{
    QFETCH(qint64, zeros);
    QFETCH(qint64, entryBound);
    QFETCH(qint64, totalBound);
    QFETCH(bool, fromMemory);
    Archive::Limits limits;
    limits.entryBytes = entryBound;
    limits.totalBytes = totalBound;
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile(target + QStringLiteral("/kept.txt")).open(QIODevice::WriteOnly));
    const QString archive = root.filePath(QStringLiteral("bomb.zip"));
    QVERIFY(makeZipBomb(archive, {{QStringLiteral("first.txt"), "first"}, {QStringLiteral("sub/before.txt"), "b"}},
                        zeros));
    QVERIFY2(QFileInfo(archive).size() < zeros / 256, qPrintable(QString::number(QFileInfo(archive).size())));

    if (fromMemory) {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray data = file.readAll();
        QBuffer buffer(&data);
        QVERIFY(!Archive::extractAll(&buffer, target, limits));
    } else if (limits.entryBytes == Archive::Limits().entryBytes && limits.totalBytes == Archive::Limits().totalBytes) {
        QVERIFY(!Archive::extractAll(archive, target));
    } else {
        QVERIFY(!Archive::extractAll(archive, target, limits));
    }
    QCOMPARE(everythingUnder(target), QStringList{QStringLiteral("kept.txt")});

    // The same archive within a bound that holds it comes out whole.
    if (zeros > (8 << 20))
        return;
    Archive::Limits roomy;
    roomy.entryBytes = roomy.totalBytes = zeros + (1 << 20);
    QVERIFY(Archive::extractAll(archive, target, roomy));
    QCOMPARE(QFileInfo(target + QStringLiteral("/sub/zeros.bin")).size(), zeros);
    QCOMPARE(QFileInfo(target + QStringLiteral("/first.txt")).size(), 5);
}

namespace {

// The archive says its last entry holds only a few bytes, in its central folder and its local
// header: the zeros that come out are more.
bool makeItLie(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray name("sub/zeros.bin");
    const auto setSize = [&bytes](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(i == 0 ? 16 : 0);
    };
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype local = bytes.lastIndexOf(QByteArray("PK\x03\x04", 4), central);
    if (central < 0 || local < 0 || bytes.mid(central + 46, name.size()) != name || bytes.mid(local + 30, name.size()) != name)
        return false;
    setSize(central + 24);
    setSize(local + 22);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

} // namespace

void TestUpdates::archiveIsRefusedByTheSizesItDeclares_data()
{
    QTest::addColumn<qint64>("entryBound");
    QTest::addColumn<qint64>("totalBound");
    QTest::addColumn<bool>("lies");
    const qint64 mb = 1 << 20;
    QTest::newRow("an entry declared past its bound") << 2 * mb << 64 * mb << false;
    QTest::newRow("entries declared past the whole bound") << 64 * mb << 3 * mb << false;
    QTest::newRow("an entry that declares less than it holds") << 2 * mb << 64 * mb << true;
}

// An archive that declares more than the bound is refused before a byte is written beside the
// target; one that declares less than it holds is stopped as its bytes come out.
void TestUpdates::archiveIsRefusedByTheSizesItDeclares()
{
    QFETCH(qint64, entryBound);
    QFETCH(qint64, totalBound);
    QFETCH(bool, lies);
    Archive::Limits limits;
    limits.entryBytes = entryBound;
    limits.totalBytes = totalBound;
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    const QString archive = root.filePath(QStringLiteral("bomb.zip"));
    QVERIFY(makeZipBomb(archive, {{QStringLiteral("first.txt"), "first"}}, 4 << 20));
    if (lies)
        QVERIFY(makeItLie(archive));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closing = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(target).constData(), IN_CREATE) >= 0);
    QVERIFY(!Archive::extractAll(archive, target, limits));
    char events[4096];
    const bool somethingMade = ::read(watch, events, sizeof events) > 0;
    QCOMPARE(somethingMade, lies);
    QCOMPARE(everythingUnder(target), QStringList());
}

// An entry that cannot take its place (a file where a folder is) refuses the archive, and the
// entries placed before it go again.
void TestUpdates::archiveThatCannotBePlacedLeavesNothing()
{
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/taken")));
    const QString archive = root.filePath(QStringLiteral("a.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("first.txt"), "first"}, {QStringLiteral("new/second.txt"), "second"},
                              {QStringLiteral("taken"), "a file where a folder is"}}));
    QVERIFY(!Archive::extractAll(archive, target));
    QCOMPARE(everythingUnder(target), QStringList{QStringLiteral("taken")});
}

namespace {

bool ftpLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
}

} // namespace

// The FTP library (and the TLS libraries it brings) stays out of the program until an FTP
// download needs it, and is then there to do the transfer: its own error, not a missing library.
void TestUpdates::ftpLibraryComesWithTheFirstFtpDownload()
{
    QVERIFY(!ftpLibraryMapped());
    Downloader downloader;
    QSignalSpy done(&downloader, &Downloader::finished);
    Download *download = downloader.get(QUrl(QStringLiteral("ftp://127.0.0.1:1/file.bin")));
    QVERIFY(done.wait(20000));
    QVERIFY(download->failed());
    QCOMPARE(download->failure(), Download::Failure::Network);
    QVERIFY2(!download->errorString().contains(QLatin1String("not available")), qPrintable(download->errorString()));
    QVERIFY(ftpLibraryMapped());
}

void TestUpdates::downloaderEndsEveryTransfer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fails");
    QTest::newRow("http file") << "/file.bin" << false;
    QTest::newRow("http missing file") << "/missing.bin" << true;
    QTest::newRow("ftp with nobody listening") << "ftp://127.0.0.1:1/file.bin" << true;
    QTest::newRow("unknown scheme") << "file:///etc/passwd" << true;
    QTest::newRow("no address at all") << "index.qs" << true;
}

void TestUpdates::downloaderEndsEveryTransfer()
{
    QFETCH(QString, address);
    QFETCH(bool, fails);
    TestHttpServer server;
    server.serve("/file.bin", "0123456789");
    Downloader downloader;
    downloader.setFtpAccount(QStringLiteral("BrellicUser"), QStringLiteral("hunter2"));
    QSignalSpy done(&downloader, &Downloader::finished);
    Download *download = downloader.get(QUrl(address.startsWith(QLatin1Char('/')) ? server.base() + address : address));
    QVERIFY(done.wait(20000));
    QCOMPARE(done.size(), 1);
    QCOMPARE(download->failed(), fails);
    QVERIFY(!download->errorString().contains(QLatin1String("hunter2")));
    if (!fails)
        QCOMPARE(download->readAll(), QByteArray("0123456789"));
}

// ---- version checks

void TestUpdates::versionNotice_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("online");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1.0.1 online and 1.0.10 here differ") << "1.0.10" << "1.0.1" << true;
    QTest::newRow("equal versions") << "1.0.10" << "1.0.10" << false;
}

void TestUpdates::versionNotice()
{
    QFETCH(QString, local);
    QFETCH(QString, online);
    QFETCH(bool, shown);
    UpdateFixture f(indexScript(local));
    f.server.serve("/win/index.qs", indexScript(online));
    f.start();
    QMetaObject::invokeMethod(&f.kelm(), "autoCheckKelmVersion");
    QTRY_VERIFY(f.server.count("/win/index.qs") >= 1);
    const char *notice = "A new version of KELM is available.";
    if (shown) {
        QTRY_COMPARE(messagesContaining(notice), 1);
    } else {
        QTest::qWait(1200);
        QCOMPARE(messagesContaining(notice), 0);
    }
}

void TestUpdates::fullUpdateCheck_data()
{
    QTest::addColumn<QString>("localWin");
    QTest::addColumn<QString>("online");
    QTest::addColumn<QString>("onlineWin");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("folderMade");
    QTest::addColumn<QStringList>("downloads");
    QTest::addColumn<QStringList>("deleted");

    const QString local = QStringLiteral("{a: {file: \"a.bin\", version: \"3\"}}");
    QTest::newRow("equal versions stop before anything is deleted")
        << local << "1.0.0" << "{abandon: [\"old.txt\"]}" << QStringList{"old.txt"} << false << QStringList{}
        << QStringList{};
    QTest::newRow("entries all equal: folder, no downloads")
        << local << "1.0.1" << local << QStringList{} << true << QStringList{} << QStringList{};
    QTest::newRow("missing must file fetched, updater last")
        << local << "1.0.1" << "{must: [\"m.bin\", \"here.bin\"], a: {file: \"a.bin\", version: \"3\"}}"
        << QStringList{"here.bin"} << true << QStringList{"m.bin", "update.exe"} << QStringList{};
    QTest::newRow("changed entry fetched, abandoned file deleted")
        << local << "1.0.1" << "{abandon: [\"old.txt\", \"none.txt\"], a: {file: \"a.bin\", version: \"4\"}}"
        << QStringList{"old.txt"} << true << QStringList{"a.bin", "update.exe"} << QStringList{"old.txt"};
    QTest::newRow("korvo ignored without its library")
        << local << "1.0.1" << "{korvo: {file: \"korvo.bin\", version: \"9\"}}" << QStringList{} << true
        << QStringList{} << QStringList{};
    QTest::newRow("quaril fetched with its library")
        << local << "1.0.1" << "{quaril: {file: \"quaril.bin\", version: \"9\"}}" << QStringList{"PLK9416.dll"}
        << true << QStringList{"quaril.bin", "update.exe"} << QStringList{};
    QTest::newRow("packs only when present")
        << local << "1.0.1" << "{p: {file: \"x.qrs\", version: \"2\"}, q: {file: \"y.qrs\", version: \"2\"}}"
        << QStringList{"y.qrs"} << true << QStringList{"y.qrs", "update.exe"} << QStringList{};
    QTest::newRow("names outside the program folder refused")
        << local << "1.0.1"
        << "{abandon: [\"../%OUT%/victim.txt\", \"%ABS%/victim.txt\", \"gone.txt\"], must: [\"../escape.bin\"],"
           " e: {file: \"sub/../../x.bin\", version: \"1\"}, f: {file: \"/etc/x.bin\", version: \"1\"}}"
        << QStringList{"gone.txt"} << true << QStringList{} << QStringList{"gone.txt"};
}

void TestUpdates::fullUpdateCheck()
{
    QFETCH(QString, localWin);
    QFETCH(QString, online);
    QFETCH(QString, onlineWin);
    QFETCH(QStringList, present);
    QFETCH(bool, folderMade);
    QFETCH(QStringList, downloads);
    QFETCH(QStringList, deleted);

    QTemporaryDir outside;
    QVERIFY(QFile(outside.filePath(QStringLiteral("victim.txt"))).open(QIODevice::WriteOnly));
    UpdateFixture f(indexScript(QStringLiteral("1.0.0"), localWin));
    QString win = onlineWin;
    win.replace(QStringLiteral("%OUT%"), QFileInfo(outside.path()).fileName());
    win.replace(QStringLiteral("%ABS%"), outside.path());
    QVERIFY(QFileInfo(outside.path()).absolutePath() == QFileInfo(f.folder.path()).absolutePath());
    f.server.serve("/win/index.qs", indexScript(online, win));
    for (const char *name : {"/win/m.bin", "/win/a.bin", "/win/update.exe", "/win/y.qrs", "/win/quaril.bin"})
        f.server.hold(name);
    for (const QString &name : present)
        QVERIFY(f.folder.write(name, "here"));
    f.start();

    f.kelm().checkOnlineVersion();
    QTRY_COMPARE(f.server.count("/win/index.qs"), 1);
    QList<QByteArray> expected{"/win/index.qs"};
    for (const QString &name : downloads)
        expected << "/win/" + name.toUtf8();
    QTRY_COMPARE(f.server.paths(), expected);
    QTest::qWait(300);
    QCOMPARE(f.server.paths(), expected);
    QCOMPARE(f.updateFolders().size(), folderMade ? 1 : 0);
    for (const QString &name : present)
        QCOMPARE(QFile::exists(f.folder.filePath(name)), !deleted.contains(name));
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("victim.txt"))));
    QVERIFY(f.started.isEmpty());
}

void TestUpdates::programUpdateStartsUpdaterAfterLastFile_data()
{
    QTest::addColumn<QList<QByteArray>>("order");
    QTest::newRow("in request order") << QList<QByteArray>{"a.bin", "b.zip", "update.exe"};
    QTest::newRow("reversed") << QList<QByteArray>{"update.exe", "b.zip", "a.bin"};
    QTest::newRow("updater in the middle") << QList<QByteArray>{"b.zip", "update.exe", "a.bin"};
}

void TestUpdates::programUpdateStartsUpdaterAfterLastFile()
{
    QFETCH(QList<QByteArray>, order);
    UpdateFixture f;
    f.server.serve("/win/index.qs", indexScript(QStringLiteral("1.1.0"),
                                                QStringLiteral("{a: {file: \"a.bin\", version: \"2\"},"
                                                               " b: {file: \"b.zip\", version: \"2\"}}")));
    f.server.serve("/win/a.bin", "new a");
    f.server.serve("/win/b.zip", zipBytes({{QStringLiteral("sub/b.txt"), "new b"}}));
    f.server.serve("/win/update.exe", "updater");
    for (const QByteArray &name : order)
        f.server.hold("/win/" + name);
    Widget &w = f.start();
    f.kelm().checkOnlineVersion();
    for (const QByteArray &name : order)
        QTRY_VERIFY(f.server.isWaiting("/win/" + name));
    const QStringList folders = f.updateFolders();
    QCOMPARE(folders.size(), 1);
    const QString folder = f.folder.filePath(folders.first());

    for (int i = 0; i < order.size(); ++i) {
        f.server.release("/win/" + order.at(i));
        if (i + 1 < order.size()) {
            QTest::qWait(200);
            QVERIFY2(f.started.isEmpty(), order.at(i).constData());
        }
    }
    QTRY_COMPARE(f.started.size(), 1);
    const Started &s = f.started.first();
    QCOMPARE(s.program, f.folder.filePath(QStringLiteral("update.exe")));
    QCOMPARE(s.arguments.size(), 2);
    QCOMPARE(s.arguments.at(0), folders.first());
    QCOMPARE(s.arguments.at(1).size(), 97);
    QCOMPARE(s.folder, w.appDir);
    QCOMPARE(f.folder.read(QStringLiteral("update.exe")), QByteArray("updater"));
    QCOMPARE(QFile(folder + QStringLiteral("/a.bin")).exists(), true);
    QCOMPARE(QFile(folder + QStringLiteral("/sub/b.txt")).size(), 5);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/b.zip")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/update.exe")));
    // The updater replaces a program that has gone.
    QVERIFY(w.hasQuit());
    QVERIFY(!f.kelm().isBoxShown());
}

void TestUpdates::updaterThatDoesNotStartIsReported()
{
    UpdateFixture f;
    f.server.serve("/win/index.qs", indexScript(QStringLiteral("1.1.0"), QStringLiteral("{a: {file: \"a.bin\", version: \"2\"}}")));
    f.server.serve("/win/a.bin", "new a");
    f.server.serve("/win/update.exe", "updater");
    DetachedStart::setStarter([](const QString &, const QStringList &, const QString &) { return false; });
    Widget &w = f.start();
    MsgBox::history().clear();
    f.kelm().checkOnlineVersion();
    QTRY_VERIFY(!MsgBox::history().isEmpty());
    QVERIFY(MsgBox::history().last().message.contains(QLatin1String("could not be started")));
    QVERIFY(!w.hasQuit());
}

void TestUpdates::failedUpdateFileCancelsUpdate()
{
    UpdateFixture f;
    f.server.serve("/win/index.qs", indexScript(QStringLiteral("1.1.0"),
                                                QStringLiteral("{a: {file: \"a.bin\", version: \"2\"},"
                                                               " c: {file: \"c.bin\", version: \"2\"}}")));
    f.server.serve("/win/c.bin", "new c");
    f.server.serve("/win/update.exe", "updater");
    f.server.hold("/win/c.bin");
    f.server.hold("/win/update.exe");
    f.start();
    f.kelm().checkOnlineVersion();
    // a.bin is not on the host: the update cannot be completed.
    QTRY_COMPARE(messagesContaining("The download failed."), 1);
    QVERIFY(f.updateFolders().isEmpty());
    f.server.release("/win/c.bin");
    f.server.release("/win/update.exe");
    QTest::qWait(300);
    QVERIFY(f.started.isEmpty());
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("update.exe"))));
}

void TestUpdates::updateCheckAnswersInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("told");
    // "%1" is the download host.
    QTest::newRow("nothing newer") << "%1/win/" << true << "KELM 没有更新的版本。";
    QTest::newRow("host refused the file") << "%1/win/" << false << "下载失败。下载服务器拒绝了请求（它返回了 404）。";
    QTest::newRow("host not listening") << "http://127.0.0.1:1/win/" << false << "下载失败。下载服务器拒绝了连接。";
    QTest::newRow("address of a kind never fetched")
        << "gopher://127.0.0.1/win/" << false << "下载失败。没有为它设置下载服务器，或者无法获取它的地址。";
}

// A user who chose Chinese hears how a program update check ended in Chinese.
void TestUpdates::updateCheckAnswersInTheChosenLanguage()
{
    QFETCH(QString, address);
    QFETCH(bool, served);
    QFETCH(QString, told);
    UpdateFixture f;
    QVERIFY(f.folder.copyBuilt({QStringLiteral("hints.js"), QStringLiteral("kelm.qrs")}));
    if (served)
        f.server.serve("/win/index.qs", indexScript(QStringLiteral("1.0.0")));
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), address.contains(QLatin1String("%1")) ? address.arg(f.server.base()) : address);
    settings->sync();
    f.start();
    f.kelm().setExplainLanguage(5);
    MsgBox::history().clear();
    f.kelm().checkOnlineVersion();
    QTRY_VERIFY(!MsgBox::history().isEmpty());
    QCOMPARE(MsgBox::history().last().message, told);
}

// ---- firmware

void TestUpdates::firmwareListAndHandOver()
{
    UpdateFixture f;
    f.server.serve("/fw/fw.qs", "var fws = [{version: \"1\", file: \"a.bin\"}, {}, {}, {}, {},"
                                " {version: \"2.00\", file: \"celdor_fw.bin\"}, {version: \"3\", file: \"../evil.bin\"}];");
    f.server.serve("/fw/celdor_fw.bin", "firmware image");
    f.server.hold("/fw/celdor_fw.bin");
    Widget &w = f.start();
    auto *device = qobject_cast<UpdatedDevice *>(HIDDevice::createDevice(5));
    QVERIFY(device);
    w.devices.insert(5, device);

    KELM &kelm = f.kelm();
    QCOMPARE(kelm.takeFirmwareVersion(5), QString());
    QCOMPARE(takeWhenFetched([&] { return kelm.takeFirmwareVersion(5); }), QStringLiteral("2.00"));
    QCOMPARE(kelm.takeFirmwareVersion(5), QString());
    QTRY_COMPARE(f.server.count("/fw/fw.qs"), 2);

    kelm.downloadFirmware(6);
    kelm.downloadFirmware(5);
    kelm.downloadFirmware(5);
    QTRY_VERIFY(f.server.isWaiting("/fw/celdor_fw.bin"));
    f.server.release("/fw/celdor_fw.bin");
    QTRY_COMPARE(device->firmware, QStringList{f.folder.filePath(QStringLiteral("celdor_fw.bin"))});
    QCOMPARE(f.server.count("/fw/celdor_fw.bin"), 1);
    QCOMPARE(f.folder.read(QStringLiteral("celdor_fw.bin")), QByteArray("firmware image"));
    QCOMPARE(f.server.count("/evil.bin") + f.server.count("/fw/../evil.bin"), 0);
}

// "Update firmware", Ok: when there is nothing to download the user hears why.
void TestUpdates::firmwareThatCannotBeAskedForIsTold()
{
    UpdateFixture f;
    f.server.serve("/fw/fw.qs", "var fws = [{version: \"1\", file: \"a.bin\"}];");
    f.server.hold("/fw/fw.qs");
    f.start();
    KELM &kelm = f.kelm();
    QCOMPARE(kelm.takeFirmwareVersion(0), QString());
    QTRY_VERIFY(f.server.isWaiting("/fw/fw.qs"));
    kelm.downloadFirmware(5);
    QCOMPARE(messagesContaining("The list of firmware versions is still being downloaded."), 1);
    f.server.release("/fw/fw.qs");
    QCOMPARE(takeWhenFetched([&] { return kelm.takeFirmwareVersion(0); }), QStringLiteral("1"));
    // The list names nothing for device 5.
    kelm.downloadFirmware(5);
    QCOMPARE(messagesContaining("No firmware for this device could be found"), 1);
    QCOMPARE(f.server.count("/fw/a.bin"), 0);
}

void TestUpdates::failedFirmwareDownloadEndsAndTells()
{
    UpdateFixture f;
    f.server.serve("/fw/fw.qs", "var fws = [{}, {}, {}, {}, {}, {version: \"2.00\", file: \"gone.bin\"}];");
    Widget &w = f.start();
    auto *device = qobject_cast<UpdatedDevice *>(HIDDevice::createDevice(5));
    w.devices.insert(5, device);
    KELM &kelm = f.kelm();
    QCOMPARE(takeWhenFetched([&] { return kelm.takeFirmwareVersion(5); }), QStringLiteral("2.00"));
    kelm.downloadFirmware(5);
    QTRY_COMPARE(messagesContaining("The download failed."), 1);
    QVERIFY(device->firmware.isEmpty());
    // The failed request is released: asking again fetches again.
    kelm.downloadFirmware(5);
    QTRY_COMPARE(f.server.count("/fw/gone.bin"), 2);
}

// The disk is full when the firmware comes: the user is told which file and why, no device is
// handed a file, and the one an earlier download left keeps its bytes.
void TestUpdates::firmwareOnAFullDiskIsTold()
{
    UpdateFixture f;
    f.server.serve("/fw/fw.qs", "var fws = [{}, {}, {}, {}, {}, {version: \"2.00\", file: \"celdor_fw.bin\"}];");
    f.server.serve("/fw/celdor_fw.bin", "firmware image");
    f.server.hold("/fw/celdor_fw.bin");
    Widget &w = f.start();
    auto *device = qobject_cast<UpdatedDevice *>(HIDDevice::createDevice(5));
    QVERIFY(device);
    w.devices.insert(5, device);
    QVERIFY(f.folder.write(QStringLiteral("celdor_fw.bin"), "older image"));
    KELM &kelm = f.kelm();
    QCOMPARE(takeWhenFetched([&] { return kelm.takeFirmwareVersion(5); }), QStringLiteral("2.00"));
    kelm.downloadFirmware(5);
    QTRY_VERIFY(f.server.isWaiting("/fw/celdor_fw.bin"));
    {
        const FileFaultScope disk(FileWrite::Fault::NoSpace);
        f.server.release("/fw/celdor_fw.bin");
        QTRY_COMPARE(messagesContaining("The firmware file could not be saved. celdor_fw.bin could not be written: no space "
                                        "left on the device."),
                     1);
    }
    QVERIFY(device->firmware.isEmpty());
    QCOMPARE(f.folder.read(QStringLiteral("celdor_fw.bin")), QByteArray("older image"));
}

void TestUpdates::modelUpdaterIsUnpackedAndStarted()
{
    UpdateFixture f;
    f.server.serve("/brellic/fw1/VellinU6FWUpdater.zip",
                   zipBytes({{QStringLiteral("VellinU6FWUpdater.exe"), "updater"}, {QStringLiteral("data/fw.bin"), "fw"}}));
    f.server.hold("/brellic/fw1/VellinU6FWUpdater.zip");
    f.start();
    f.kelm().downloadFirmware(25);
    f.kelm().downloadFirmware(25);
    QTRY_COMPARE(f.server.count("/brellic/fw1/VellinU6FWUpdater.zip"), 2);
    f.server.release("/brellic/fw1/VellinU6FWUpdater.zip");
    QTRY_COMPARE(f.started.size(), 1);
    f.server.release("/brellic/fw1/VellinU6FWUpdater.zip");
    QTRY_COMPARE(f.started.size(), 2);
    const QString folder = f.folder.filePath(QStringLiteral("FWUpdater/VellinU6"));
    for (const Started &s : std::as_const(f.started)) {
        QCOMPARE(s.program, folder + QStringLiteral("/VellinU6FWUpdater.exe"));
        QVERIFY(s.arguments.isEmpty());
        QCOMPARE(s.folder, folder);
    }
    QVERIFY(QFile::exists(folder + QStringLiteral("/data/fw.bin")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/VellinU6FWUpdater.zip")));
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("VellinU6FWUpdater.zip"))));
}

// ---- the CM108B headset's driver

namespace {

// The kit's installer: writes its result beside the program, as the script does, and ends.
struct InstallerStand : WatchedStarter
{
    struct Done : WatchedProcess
    {
        bool hasEnded() override { return true; }
    };
    QString resultFile;
    QByteArray result;
    QStringList started;
    std::unique_ptr<WatchedProcess> start(const QString &file, const QString &) override
    {
        started.append(file);
        QFile log(resultFile);
        if (log.open(QIODevice::WriteOnly))
            log.write(result);
        return std::make_unique<Done>();
    }
};

} // namespace

void TestUpdates::headsetDriverChain_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("unsupported system") << QByteArray("2\r\n") << "The setup program does not support this OS version.";
    QTest::newRow("failed") << QByteArray("0\r\n") << "Driver installation failed.";
}

void TestUpdates::headsetDriverChain()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, message);
    UpdateFixture f;
    QString list = QStringLiteral("var fws = [");
    for (int i = 0; i < 28; ++i)
        list += QStringLiteral("{}, ");
    list += QStringLiteral("{version: \"1.0\", file: \"cm108bDriverKit.zip\"}];");
    f.server.serve("/fw/fw.qs", list.toUtf8());
    f.server.serve("/fw/cm108bDriverKit.zip",
                   zipBytes({{QStringLiteral("cm108bDriverKit/cm108bIns.bat"), "rem install\r\n"}}));
    // An empty driver store, and the installer stand-in.
    QTemporaryDir system;
    QVERIFY(QDir().mkpath(system.filePath(QStringLiteral("DriverStore/FileRepository"))));
    FixedSystemFolders folders(system.path());
    SystemFolders::setInstance(&folders);
    InstallerStand installer;
    installer.resultFile = f.folder.filePath(QStringLiteral("log.txt"));
    installer.result = result;
    WatchedStarter::setInstance(&installer);
    const auto restore = qScopeGuard([] {
        SystemFolders::setInstance(nullptr);
        WatchedStarter::setInstance(nullptr);
    });
    // The user agrees to every question.
    MsgBox::setAnswer(0);
    Widget &w = f.start();

    // The user opens the headset's row and agrees to the download.
    w.checkDriver(28);
    QTRY_COMPARE_WITH_TIMEOUT(installer.started.size(), 1, 20000);
    // Unpacked into a folder of its own, never among the program's files.
    QCOMPARE(installer.started.at(0), f.folder.filePath(QStringLiteral("DriverKit/cm108bDriverKit/cm108bIns.bat")));
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("cm108bDriverKit"))));
    QCOMPARE(messagesContaining("driver is not installed. Do you want to download Driver Installer?"), 1);
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("cm108bDriverKit.zip"))));
    QTRY_COMPARE_WITH_TIMEOUT(messagesContaining(qPrintable(message)), 1, 10000);
    QVERIFY(!QFile::exists(installer.resultFile));
    QCOMPARE(f.server.count("/fw/cm108bDriverKit.zip"), 1);
}

void TestUpdates::headsetDriverOffer_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("answer");
    QTest::newRow("USB-audio driver bound: no offer") << true << 1;
    QTest::newRow("unbound: offered, No keeps the headset") << false << 1;
}

// On a system whose kernel drives the headset's audio interface the Windows kit is not
// offered; where it is offered, declining leaves the headset on the device list.
void TestUpdates::headsetDriverOffer()
{
    QFETCH(bool, bound);
    QFETCH(int, answer);
    UpdateFixture f;
    QTemporaryDir sysfs;
    const QString device = sysfs.filePath(QStringLiteral("bus/usb/devices/3-1"));
    const QString audio = sysfs.filePath(QStringLiteral("bus/usb/devices/3-1:1.1"));
    const QString driver = sysfs.filePath(QStringLiteral("bus/usb/drivers/snd-usb-audio"));
    QVERIFY(QDir().mkpath(device) && QDir().mkpath(audio) && QDir().mkpath(driver));
    const auto write = [](const QString &path, const QByteArray &value) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
    };
    QVERIFY(write(device + QStringLiteral("/idVendor"), "1b80\n"));
    QVERIFY(write(device + QStringLiteral("/idProduct"), "b4fa\n"));
    QVERIFY(write(audio + QStringLiteral("/bInterfaceClass"), "01\n"));
    if (bound)
        QVERIFY(QFile::link(driver, audio + QStringLiteral("/driver")));
    // No driver store, as on Linux.
    FixedSystemFolders folders(QString(), sysfs.path());
    SystemFolders::setInstance(&folders);
    const auto restore = qScopeGuard([] { SystemFolders::setInstance(nullptr); });
    MsgBox::setAnswer(answer);
    Widget &w = f.start();
    w.foundDevices.append(FoundDevice{28, 0, QStringLiteral("sim/cm108b/0")});

    w.checkDriver(28);
    QCOMPARE(messagesContaining("driver is not installed. Do you want to download Driver Installer?"), bound ? 0 : 1);
    QTest::qWait(700);
    QCOMPARE(f.server.count("/fw/fw.qs"), 0);
    QCOMPARE(w.foundDevices.size(), 1);
    QCOMPARE(w.foundDevices.first().did, 28);
}

// ---- interface packs

void TestUpdates::packReplacementRebuildsWindow()
{
    UpdateFixture f;
    f.server.serve("/win/lib.qs", "var libs = [{}, {}, {}, {}, {}, {version: 3.7, file: \"drask.qrs\"},"
                                  " {version: 2, file: \"../../drask.qrs\"}];");
    f.server.serve("/win/drask.qrs", "new pack");
    Widget &w = f.start();
    w.devices.insert(5, HIDDevice::createDevice(5));
    KELM &kelm = f.kelm();
    kelm.showDevice(5, QStringLiteral("/dev/hidraw5"));
    QPointer<HIDDeviceUI> old = kelm.deviceWindow(5);
    QVERIFY(old);

    QCOMPARE(kelm.takeQrsUpdate(5), 0);
    QCOMPARE(takeWhenFetched([&] { return kelm.takeQrsUpdate(5); }), 3);
    QCOMPARE(kelm.takeQrsUpdate(5), 0);
    QTRY_COMPARE(f.server.count("/win/lib.qs"), 2);
    QCOMPARE(takeWhenFetched([&] { return kelm.takeQrsUpdate(6); }), 2);
    kelm.downloadQrs(6);
    kelm.downloadQrs(5);
    QTRY_VERIFY(!old);
    QCOMPARE(f.folder.read(QStringLiteral("drask.qrs")), QByteArray("new pack"));
    HIDDeviceUI *rebuilt = kelm.deviceWindow(5);
    QVERIFY(rebuilt);
    QVERIFY(rebuilt->isVisible());
    QCOMPARE(f.server.count("/win/drask.qrs"), 1);
    QCOMPARE(f.server.requests.size(), 3);
}

void TestUpdates::downloadedScriptsAreSandboxed_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVariantMap>("globals");
    QTest::newRow("plain values") << "var version = '1.2'; var n = 'three';"
                                  << QVariantMap{{"version", "1.2"}, {"n", "three"}};
    QTest::newRow("endless loop is stopped") << "var version = '1'; for (;;) {}" << QVariantMap();
    QTest::newRow("endless getter is stopped")
        << "Object.defineProperty(this, 'version', {get: function () { for (;;) {} }}); var n = 1;" << QVariantMap();
    QTest::newRow("no program object is seen")
        << "var version = [typeof wSettings, typeof wMsgBox, typeof Qt, typeof console].join(' ');"
        << QVariantMap{{"version", "undefined undefined undefined undefined"}};
}

void TestUpdates::downloadedScriptsAreSandboxed()
{
    QFETCH(QString, source);
    QFETCH(QVariantMap, globals);
    UpdateFixture f;
    Widget &w = f.start();
    QVERIFY(w.settingsWindow);
    // Run while the program's own objects exist.
    QCOMPARE(scriptGlobals(source, QStringLiteral("index.qs"), {QStringLiteral("version"), QStringLiteral("n")}, 300),
             globals);
}

QTEST_MAIN(TestUpdates)
#include "tst_updates.moc"
