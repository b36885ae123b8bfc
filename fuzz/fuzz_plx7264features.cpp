// The driver's feature answer as PLX7264 splits it: any bytes in the answer buffer, which the
// driver may fill to its end without a terminator.

#include "libs/plx7264/plx7264frame.h"

#include "fuzz/fuzztarget.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int untouched = 0x5A5A5A5A;

struct Split
{
    bool read;
    int features[3];
};

Split split(const char16_t *answer, size_t units)
{
    Split s{false, {untouched, untouched, untouched}};
    s.read = plx7264::readFeatureAnswer(answer, units, s.features);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Exactly as long as the answer, so a read past its end is caught.
    const size_t units = size / 2;
    std::unique_ptr<char16_t[]> answer(new char16_t[units ? units : 1]);
    std::memcpy(answer.get(), data, units * 2);
    const Split whole = split(answer.get(), units);
    if (!whole.read) {
        fuzzCheck(std::all_of(whole.features, whole.features + 3, [](int f) { return f == untouched; }),
                  "a short answer leaves the features as they were");
    }

    // A terminator ends the answer: what follows it changes nothing.
    const size_t end = size_t(std::find(answer.get(), answer.get() + units, u'\0') - answer.get());
    if (end < units) {
        std::fill(answer.get() + end, answer.get() + units, u'7');
        answer[end] = u'\0';
        const Split cut = split(answer.get(), units);
        fuzzCheck(cut.read == whole.read && std::equal(cut.features, cut.features + 3, whole.features),
                  "the answer ends at its terminator");
    }
    // Seven pieces more at the end never change the first seven.
    if (whole.read && end == units) {
        std::unique_ptr<char16_t[]> longer(new char16_t[units + 14]);
        std::memcpy(longer.get(), answer.get(), units * 2);
        for (size_t i = 0; i < 14; ++i)
            longer[units + i] = i % 2 ? u'9' : u',';
        const Split more = split(longer.get(), units + 14);
        fuzzCheck(more.read && std::equal(more.features, more.features + 3, whole.features),
                  "pieces after the seventh are not read");
    }
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const auto wide = [](const char *s, size_t n) {
        QByteArray out;
        for (size_t i = 0; i < n; ++i) {
            out.append(s[i]);
            out.append('\0');
        }
        return out;
    };
    const auto text = [&](const char *s) { return wide(s, std::strlen(s)); };
    return {text("1,2,3,4,5,6,7"), text("1,,2,3,4,5,6,7,8"), text(",,,1,2,3,4,5,6"), text("3,0,0,0,12,0,-4"),
            text("1,2,3,4,5,6"), QByteArray(), wide("1,2,3\0,4,5,6,7", 13), QByteArray(2048, '1')};
}
