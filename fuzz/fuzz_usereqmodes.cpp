// Reading a headset's preset file of any bytes, using what was read, and saving it again.

#include "headset/usereqmodes.h"

#include "fuzz/fuzztarget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    // One file, with a new time each input: the settings cache takes a file of the same size and
    // time as the one it holds for unchanged, and would hand the last input's modes back.
    static qint64 inputs = 0;
    static const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("Cm108ah"));
    {
        QFile file(path + QStringLiteral(".ini"));
        fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                      && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size)
                      && file.setFileTime(QDateTime::fromSecsSinceEpoch(++inputs, Qt::UTC),
                                          QFileDevice::FileModificationTime),
                  "the input file is written with its own time");
    }
    QStringList names;
    int count = 0;
    {
        Cm108ahUserEqModes modes(path, nullptr);
        count = modes.count();
        fuzzCheck(count >= 0 && count <= 1000, "the mode count is bounded");
        fuzzCheck(modes.getDefaultGains().size() == UserEqModes::gainCount, "ten default gains");
        for (int i = 0; i < count; ++i)
            fuzzCheck(modes.getGainsAt(i).size() == UserEqModes::gainCount, "ten gains a mode");
        fuzzCheck(modes.getGainsAt(count).isEmpty() && modes.getGainsAt(-1).isEmpty(), "no mode past the list");
        for (const QVariant &name : modes.getNames())
            names.append(name.toString());
        (void)modes.indexOfGains(modes.getDefaultGains());
        (void)modes.getIsDspMode();
        modes.removeModeAt(count);
        modes.setMode(QStringLiteral("fuzz"), modes.getDefaultGains());
    }
    // What was saved loads again with the mode that was added.
    Cm108ahUserEqModes again(path, nullptr);
    fuzzCheck(again.indexOfName(QStringLiteral("fuzz")) >= 0 || count >= 1000, "the added mode was saved");
    fuzzCheck(again.count() >= count, "the saved modes load again");
    QFile::remove(path + QStringLiteral(".ini"));
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        QByteArray("[Common]\ncount=2\ndefaultGains0=65536\nisDspMode=true\n"
                   "[Mode0]\nname=Rock\ngain0=1\ngain1=-2\ngain9=3\n[Mode1]\nname=Jazz\ngain5=7\n"),
        QByteArray("[Common]\ncount=-1\n"),
        QByteArray("[Common]\ncount=2147483647\n"),
        QByteArray("[Mode0]\nname=\"a\\\"b\"\ngain0=abc\n[Common]\ncount=1\n"),
        QByteArray("\xFF\xFE[\x00]\x00", 6),
    };
}
