// What our osConfLib's simulated driver is asked: any property name, device record and
// buffers. It must refuse or answer, never read or write past the buffers it was given.

#include "sim/cm108b/simosconf.h"

#include "fuzz/fuzztarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SimOsConfDriver &driver = SimOsConfDriver::instance();
    static const bool ready = [&driver] {
        driver.reset();
        driver.init();
        return driver.createDeviceList() == 0;
    }();
    fuzzCheck(ready, "the driver starts");
    if (size < 6)
        return 0;
    // Byte 0: set flag and buffer layout; bytes 1-2: which device; then the name's length, the
    // name (UTF-16 from bytes) and the value and input bytes.
    const uint8_t flags = data[0];
    ConfLibDevice device{};
    int count = 0;
    driver.deviceCount(data[1] & 1, &count);
    if (count > 0 && (data[2] & 0x80) == 0)
        driver.deviceById(data[1] & 1, data[2] % count, &device);
    else
        std::memcpy(&device, data + 1, std::min<size_t>(sizeof device, size - 1));
    const size_t nameUnits = std::min<size_t>(data[3] % 40, (size - 4) / 2);
    std::vector<char16_t> name(nameUnits + 1, 0);
    std::memcpy(name.data(), data + 4, nameUnits * 2);
    const size_t rest = 4 + nameUnits * 2;

    std::vector<std::vector<char>> buffers(4, std::vector<char>(SimOsConfDriver::bufferSize, 0));
    for (size_t i = rest, k = 0; i < size && k < 16; ++i, ++k)
        buffers[k / 8][k % 8] = char(data[i]);
    void *output[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
    void **input = (flags & 2) ? &output[1] : nullptr;
    const int set = (flags & 4) ? 1 : (flags & 8) ? 7 : 0;
    const int result = driver.propertyControl(device, name.data(), (flags & 16) ? nullptr : output, input, set);
    if (result == 0 && set == 0) {
        // An answer is a terminated text inside the first buffer.
        bool terminated = false;
        const auto *text = reinterpret_cast<const char16_t *>(buffers[0].data());
        for (int i = 0; i < SimOsConfDriver::bufferSize / 2 && !terminated; ++i)
            terminated = text[i] == 0;
        fuzzCheck(terminated, "the answer is terminated in its buffer");
    }
    driver.clearCalls();
    driver.clearErrors();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const auto call = [](uint8_t flags, uint8_t direction, uint8_t index, const char *name, QByteArray values) {
        QByteArray out;
        out.append(char(flags)).append(char(direction)).append(char(index)).append(char(std::strlen(name)));
        for (const char *p = name; *p; ++p)
            out.append(*p).append('\0');
        return out + values;
    };
    return {
        call(4, 0, 0, "RFX_ENVIRONMENT", QByteArray("\x05\0\0\0", 4)),
        call(0, 0, 0, "EQ_Slider3", QByteArray()),
        call(2, 0, 0, "VolumeScalarControl", QByteArray(8, '\0') + QByteArray("\x01\0\0\0", 4)),
        call(2, 0, 0, "GetSpeakerShiftVolumeLevel", QByteArray(8, '\0') + QByteArray("\x1c\0\0\0\x19\0\0\0", 8)),
        call(0, 1, 0, "Enable_MICECHO", QByteArray()),
        call(0, 0, 0x80, "GetSupportFeature", QByteArray()),
    };
}
