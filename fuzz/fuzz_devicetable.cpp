// Reading a device table "devices.ini" of any bytes.

#include "app/devicetable.h"

#include "fuzz/fuzztarget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One file, with a new time each input: the settings cache reads the file again when its
    // time changes. A new name each input would grow the cache by one file every time, which
    // makes the fuzzer check for a leak after every input.
    static qint64 count = 0;
    static const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("devices.ini"));
    {
        // Written and stamped through one unbuffered handle: a buffered one and a second open
        // for the time were a good part of each input.
        QFile file(path);
        fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                      && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size)
                      && file.setFileTime(QDateTime::fromSecsSinceEpoch(++count, Qt::UTC),
                                          QFileDevice::FileModificationTime),
                  "the input file is written with its own time");
    }
    const QList<DeviceTableEntry> rows = readDeviceTable(path);
    fuzzCheck(rows.size() <= maxDeviceTableRows, "the table has a bounded number of rows");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        "[common]\r\ntotal=2\r\n[0]\r\ntype=1\r\nvid=1a2c\r\npid=b404\r\nusagePage=ff01\r\nusage=1\r\n"
        "lib=gravin\r\nmodelName=GRAVIN\r\n[1]\r\ntype=2\r\nvid=1a2c\r\npid=b401\r\nlib=drask\r\nmodelName=DRASK\r\n",
        "[common]\ntotal=1\n[0]\ntype=-1\nvid=zz\npid=\n",
        "[common]\ntotal=99999999\n",
        "[common]\ntotal=-5\n[0]\nlib=\"a,b\"\n",
    };
}
