// Any request a program sends the simulated CM108AH driver: header, property id, direction,
// item numbers and sizes from the input. The driver answers or refuses; it never reads or
// writes past the buffer it is given.

#include "sim/cm108ah/simcm108ahdriver.h"

#include "fuzz/fuzztarget.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SimCm108ahDriver driver;
    driver.addDevice("hs");
    auto device = driver.open("hs");
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t id = data[at];
        const uint8_t flags = data[at + 1] % 4;
        const uint8_t length = data[at + 2] % 80;
        at += 3;
        std::vector<uint8_t> buffer(length);
        for (uint8_t &b : buffer)
            b = at < size ? data[at++] : 0;
        KsPropertyHeader header{SimCm108ahDriver::propertySet, id, flags};
        if (id == 0xFF)
            header.set = ksCategoryTopology;
        const auto bytes = header.bytes();
        const bool ok = device->property(bytes.data(), uint32_t(bytes.size()), buffer.data(), uint32_t(buffer.size()));
        fuzzCheck(!ok || flags == KsPropertyTypeGet || flags == KsPropertyTypeSet, "only GET and SET are answered");
    }
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("09 02 08 8a000000 00000000 09 01 08 8a000000 00000000"),
        fuzzHex("0a 02 14 82000080 00000000 00000000 00000000 00000000 0a 01 14 02000000 00000000 00000000 00000000 00000000"),
        fuzzHex("05 02 08 05000000 03000000 05 01 08 00000000 00000000"),
        fuzzHex("30 02 44 01000000"),
    };
}
