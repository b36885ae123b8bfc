// Reading a key timer's file of any bytes, and writing what was read.

#include "framework/programfolder.h"
#include "framework/timerfile.h"

#include "fuzz/fuzztarget.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool folderSet = [] {
        ProgramFolder::setPath(fuzzFolder());
        return QDir(fuzzFolder()).mkpath(QStringLiteral("Sound"));
    }();
    (void)folderSet;
    const QString path = fuzzFile(QStringLiteral("timer.txt"), data, size);
    const QVariantList values = TimerFile::read(path);
    fuzzCheck(values.size() == TimerFile::ValueCount, "a timer file gives every value");
    (void)TimerFile::countdownMs(values);
    (void)TimerFile::leadMs(values);

    // The written file is a byte-order mark and 16 CR LF lines, whatever the texts hold.
    const QByteArray bytes = TimerFile::encode(values);
    fuzzCheck(bytes.startsWith("\xFF\xFE"), "the file starts with the byte-order mark");
    fuzzCheck(bytes.size() % 2 == 0, "the file is whole UTF-16 units");
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    fuzzCheck(text.count(QStringLiteral("\r\n")) == 16 && text.count(QLatin1Char('\n')) == 16
                  && text.endsWith(QStringLiteral("\r\n")),
              "the file has 16 lines");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const QStringList lines = {
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1"),
        QStringLiteral("alarm.wav"), QStringLiteral("1"), QStringLiteral("Time is up"), QStringLiteral("4"),
        QStringLiteral("24"), QStringLiteral("0"), QStringLiteral("10"), QString(), QString(), QString(), QString()};
    QByteArray utf16("\xFF\xFE");
    const QString joined = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    utf16.append(reinterpret_cast<const char *>(joined.utf16()), joined.size() * 2);
    return {
        utf16,
        lines.join(QLatin1Char('\n')).toLatin1(),
        QByteArray("\xFE\xFF\x00" "1\x00\r\x00\n", 8),
        QByteArray("2147483647\n2147483647\n2147483647\n2147483647\n1\n..\\..\\x.wav\n1\na\rb\n9\n-1\n-2147483648\n"),
    };
}
