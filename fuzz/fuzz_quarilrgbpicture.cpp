// Reading a Quaril RGB picture file of any bytes, and writing the picture read.

#include "devices/quarilrgb/quarilrgbkeys.h"

#include "fuzz/fuzztarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> picture = QuarilRGBKeys::pictureOfFile(file);
    fuzzCheck(picture.has_value() == file.startsWith("DORB"), "only a file with the magic is a picture");
    if (!picture)
        return 0;
    fuzzCheck(picture->size() == 512, "a picture has an entry for every key position");
    const QByteArray written = QuarilRGBKeys::fileOfPicture(*picture);
    fuzzCheck(written.size() == 516, "a picture file is the magic and one picture");
    fuzzCheck(QuarilRGBKeys::pictureOfFile(written) == picture, "a written picture reads back");
    if (file.size() >= 516)
        fuzzCheck(written == file.left(516), "a whole file is written back as it was");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        QByteArray("DORB") + QByteArray(512, '\xFF'),
        QByteArray("DORB") + QuarilRGBKeys::defaultPicture(2),
        QByteArray("DORB") + QByteArray(10, '\x01'),
        QByteArray("DORX") + QByteArray(512, '\x01'),
        QByteArray("DOR"),
    };
}
