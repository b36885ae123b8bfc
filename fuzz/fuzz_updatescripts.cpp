// Reading the download host's scripts "index.qs", "fw.qs" and "lib.qs" of any text.

#include "app/updatescripts.h"

#include "fuzz/fuzztarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzzApplication();
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const UpdateScripts::IndexScript index = UpdateScripts::readIndex(source);
        for (const UpdateScripts::WinEntry &e : index.win)
            fuzzCheck(index.entry(e.name) != nullptr, "every entry can be looked up by its name");
        break;
    }
    case 1: {
        const UpdateScripts::FirmwareList list = UpdateScripts::readFirmwareList(source);
        fuzzCheck(list.versions.size() <= 10000 && list.files.size() <= 10000, "firmware lists are bounded");
        break;
    }
    default: {
        const UpdateScripts::PackList list = UpdateScripts::readPackList(source);
        fuzzCheck(list.versions.size() <= 10000 && list.files.size() <= 10000, "pack lists are bounded");
        break;
    }
    }
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        QByteArray("\x00") + "var version = \"1.1.0\";\nvar urlWin = \"http://127.0.0.1/win/\";\n"
                             "var urlFW = \"http://127.0.0.1/fw/\";\n"
                             "var win = {kelm: {file: \"kelm.zip\", version: \"1.1.0\"}, abandon: [\"old.qrs\"],"
                             " must: [\"basic.qrs\"]};\n",
        QByteArray("\x00") + "var version = 3; var win = {get x() { return {file: 1}; }};",
        QByteArray("\x01") + "var fws = [{version: \"1\", file: \"a.bin\"}, {}, {}, {}, {},"
                             " {version: \"2.00\", file: \"celdor_fw.bin\"}, {version: \"3\", file: \"../evil.bin\"}];",
        QByteArray("\x01") + "var fws = {length: 1e9};",
        QByteArray("\x02") + "var libs = [{}, {}, {}, {}, {}, {version: 3.7, file: \"drask.qrs\"},"
                             " {version: 2, file: \"../../drask.qrs\"}];",
        QByteArray("\x02") + "var libs = [{version: NaN, file: null}, {version: -1e300}];",
    };
}
