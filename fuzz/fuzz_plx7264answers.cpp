// The driver's answers to PLX7264: any text where a decimal number is expected.

#include "libs/plx7264/plx7264frame.h"

#include "fuzz/fuzztarget.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The answer buffer as the driver leaves it: UTF-16 units, terminated.
    std::vector<char16_t> text(size / 2 + 1, 0);
    std::memcpy(text.data(), data, size / 2 * 2);
    const int value = plx7264::readInt(text.data());
    const float loud = plx7264::readFloat(text.data());
    // A plain run of digits reads as itself.
    bool digitsOnly = size >= 2 && size <= 12;
    for (size_t i = 0; i + 1 < size && digitsOnly; i += 2)
        digitsOnly = text[i / 2] >= u'1' && text[i / 2] <= u'9';
    if (digitsOnly) {
        long long expected = 0;
        for (size_t i = 0; i < size / 2; ++i)
            expected = expected * 10 + (text[i] - u'0');
        fuzzCheck(value == expected, "digits read as their number");
    }
    fuzzCheck(!std::isnan(loud), "a number, never NaN");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const auto wide = [](const char *s) {
        QByteArray out;
        for (; *s; ++s) {
            out.append(*s);
            out.append('\0');
        }
        return out;
    };
    return {wide("12"), wide(" -3"), QByteArray(), wide("0.449999988"), wide("1e-45"), wide("99999999999999999999"),
            wide("-.5e+3x"), wide("1,2,3,4,5,6,7")};
}
