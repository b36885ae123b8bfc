// Extracting a downloaded zip archive of any bytes, and confining names of any text.

#include "app/archive.h"

#include "fuzz/fuzztarget.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

QStringList allBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    // The target folder sits in a folder of its own, so anything written outside it shows.
    // The archive is read from memory, as the file reader reads the file.
    const QString top = QDir(fuzzFolder()).filePath(QStringLiteral("archive"));
    QDir(top).removeRecursively();
    fuzzCheck(QDir().mkpath(top + QStringLiteral("/out")), "the target folder can be made");
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer zip(&bytes);

    // Bounds a small input can pass: deflated zeros expand a thousandfold.
    Archive::Limits limits;
    limits.entryBytes = 64 << 10;
    limits.totalBytes = 256 << 10;
    const bool extracted = Archive::extractAll(&zip, top + QStringLiteral("/out"), limits);
    qint64 total = 0;
    for (const QString &path : allBelow(top)) {
        fuzzCheck(path == top + QStringLiteral("/out") || path.startsWith(top + QStringLiteral("/out/")),
                  "nothing is written outside the target folder");
        fuzzCheck(!QFileInfo(path).isSymLink(), "no link is made");
        fuzzCheck(QFileInfo(path).size() <= limits.entryBytes, "no entry expands past its bound");
        total += QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
    }
    fuzzCheck(total <= limits.totalBytes, "no archive expands past its bound");
    fuzzCheck(extracted || allBelow(top + QStringLiteral("/out")).isEmpty(), "a refused archive leaves nothing");

    // The same bytes as a name from a file list.
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString confined = Archive::confinedPath(top + QStringLiteral("/out"), name);
    if (!confined.isEmpty()) {
        fuzzCheck(Archive::isConfinedName(name), "only a confined name gives a path");
        fuzzCheck(confined.startsWith(top + QStringLiteral("/out/")), "a confined path is inside the folder");
        fuzzCheck(!confined.split(QLatin1Char('/')).contains(QStringLiteral("..")), "a confined path has no ..");
    }
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("504b030414000000000026a5905dac2a93d8020000000200000005000000612e7478746869504b030414000000000026a590"
                "5d96e92f5a0500000005000000090000007375622f622e7478747468657265504b0102140314000000000026a5905dac2a93"
                "d80200000002000000050000000000000000000000800100000000612e747874504b0102140314000000000026a5905d96e9"
                "2f5a05000000050000000900000000000000000000008001250000007375622f622e747874504b050600000000020002006a"
                "000000510000000000"),
        fuzzHex("504b030414000000000026a5905d8316dc8c01000000010000000b0000002e2e2f6576696c2e74787478504b01021403140000"
                "00000026a5905d8316dc8c01000000010000000b00000000000000000000008001000000002e2e2f6576696c2e747874504b05"
                "060000000001000100390000002a0000000000"),
        "sub/file.txt",
        "../x",
        "a/./b",
    };
}
