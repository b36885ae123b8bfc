// What a Korvo Q7 RGB mouse hands the korvoQ7 library: report descriptors, the macro slots of
// its macro block and its event reports. The first byte picks the reader.

#include "fuzz/fuzztarget.h"

#include "libs/korvoq7/ketrel.h"
#include "libs/korvoq7/ketrelstate.h"
#include "platform/hid/hidreportdescriptor.h"

#include <cstring>
#include <memory>

namespace {

Ketrel &library()
{
    // Without a mouse the object only fills the library's tables, which the decoders need.
    static std::unique_ptr<Ketrel> k = [] {
        fuzzApplication();
        Ketrel::setDataFolder(fuzzFolder());
        return std::make_unique<Ketrel>();
    }();
    return *k;
}

} // namespace

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("00 0600ff 0901 a101 8504 7508 95fb 0901 b102 c0"),
        fuzzHex("00 0600ff 0901 a101 7508 a4 7501 9508 9102 b4 9504 9102 c0"),
        fuzzHex("01 0001 0504 8104 7f04ff03 8104 00040f03"),
        fuzzHex("02 12030000000000 c00f0000000000 41020083000001"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    library();
    const uint8_t *in = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3) {
    case 0: {
        const HidReportLengths l = hidReportLengths(QByteArray(reinterpret_cast<const char *>(in), int(n)));
        fuzzCheck(l.input >= 0 && l.output >= 0 && l.feature >= 0, "report lengths are not negative");
        break;
    }
    case 1: {
        // Exactly one slot: anything the decoder reads beyond it is a fault ASan shows.
        auto slot = std::make_unique<uchar[]>(128);
        std::memset(slot.get(), 0, 128);
        std::memcpy(slot.get(), in, std::min<size_t>(n, 128));
        const QStringList lines = KetrelState::decodeMacroSlot(slot.get());
        fuzzCheck(lines.size() <= 2 * 62, "at most a key line and a sleep line per event");
        break;
    }
    default: {
        auto data1 = std::make_unique<uchar[]>(252);
        auto data2 = std::make_unique<uchar[]>(211);
        std::memset(data1.get(), 0, 252);
        std::memset(data2.get(), 0, 211);
        for (size_t i = 0; i + 7 <= n; i += 7) {
            const auto events = KetrelState::decodeVendorReport(in + i, data1.get(), data2.get());
            fuzzCheck(events.size() <= 6, "at most six events a report");
            fuzzCheck(data2[201] <= 5, "the mirrored profile stays 0..5");
        }
        break;
    }
    }
    return 0;
}
