// Whatever a CM108AH driver answers: every reading export of Sonivex over a driver whose
// answers (and refusals) come from the input.

#include "libs/sonivex/sonivexframe.h"
#include "platform/ks/ks.h"

#include "fuzz/fuzztarget.h"

#include <cstring>
#include <vector>

namespace {

class ReplyDevice : public KsDevice
{
public:
    ReplyDevice(const uint8_t *data, size_t size, size_t &at) : data(data), size(size), at(at) {}
    bool property(const uint8_t *, uint32_t, void *buffer, uint32_t length) override
    {
        if (at >= size)
            return false;
        const uint8_t control = data[at++];
        if (control & 1)
            return false;
        auto *out = static_cast<uint8_t *>(buffer);
        for (uint32_t i = 0; i < length; ++i)
            out[i] = at < size ? data[at++] : uint8_t(control * (i + 1));
        return true;
    }

private:
    const uint8_t *data;
    size_t size;
    size_t &at;
};

class ReplyDriver : public KsDriver
{
public:
    ReplyDriver(const uint8_t *data, size_t size) : data(data), size(size) {}
    std::optional<std::vector<std::string>> interfaces(const KsGuid &) override
    {
        return std::vector<std::string>{"reply"};
    }
    std::unique_ptr<KsDevice> open(const std::string &) override
    {
        return std::make_unique<ReplyDevice>(data, size, at);
    }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReplyDriver driver(data, size);
    KsDriver::setInstance(&driver);
    SonivexHandle *h = nullptr;
    if (SNVX_GetInterface(&h)) {
        int v = 0;
        int gains[10];
        SNVX_GetEQGain(h, gains);
        SNVX_GetEQMode(h, &v);
        if (SNVX_GetEQMode(h, &v))
            fuzzCheck(v >= 0 && v <= 12, "equaliser mode 0 to 12");
        SNVX_GetEnvMode(h, &v);
        for (unsigned speaker = 0; speaker < 9; ++speaker) {
            v = 0;
            if (SNVX_GetSpkLoudness(h, speaker, &v))
                fuzzCheck(v >= -40 && v <= 12, "loudness -40 to 12 dB");
            SNVX_GetVSpeakerVolume(h, speaker, &v);
        }
        if (SNVX_GetSpdifStatus(h, &v))
            fuzzCheck(v >= 0 && v <= 255, "S/PDIF mode is one byte");
        if (SNVX_GetKaraokeState(h, &v))
            fuzzCheck(v >= 0 && v <= 255, "a byte item is one byte");
        SNVX_GetMicEchoLevel(h, &v);
        float x, y, z;
        SNVX_GetVSpeakerPosition(h, 3, &x, &y, &z);
        SNVX_GetVSpeakerState(h, &v);
        int spectrum[10];
        SNVX_GetSpectrumData(h, spectrum);
        SNVX_SetEnvState(h, 1);
        SNVX_SetSpkLoudness(h, 2, -5);
        SNVX_GetDTSNeoMusicCenterGain(h, &x);
        int a, b, c;
        SNVX_GetPrologic2XData(h, &a, &b, &c);
        SNVX_SetAECState(h, 0);
        SNVX_SetDolbyHeadphoneState(h, 1);
        SNVX_ReleaseInterface(&h);
    }
    char text[260];
    if (SNVX_GetDriverVersion(text))
        fuzzCheck(std::memchr(text, 0, sizeof text) != nullptr, "driver version text ends within its buffer");
    const char *chip = SNVX_GetSoundChip();
    fuzzCheck(std::strlen(chip) < 260, "chip text within the text buffer");
    KsDriver::setInstance(nullptr);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    QList<QByteArray> seeds;
    seeds << QByteArray(400, '\0') << QByteArray(400, '\x01') << QByteArray(400, '\xff');
    seeds << fuzzHex("00 00000000 00000000 6c000000") + QByteArray(300, '\x10');
    return seeds;
}
