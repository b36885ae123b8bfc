#include "framework/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
