#include "libs/sonivex/waveplayer.h"

#include "libs/sonivex/sonivexframe.h"

#include <QtEndian>

#include <cmath>

namespace {

// Sound slot of each channel index, in the order of the 7.1 channel mask.
constexpr int slotOfIndex[8] = {0, 1, 2, 3, 6, 7, 4, 5};
// Target frame position of each channel index with 4, 6 and 8 channels.
constexpr int targetOfIndex[3][8] = {
    {0, 1, 2, 3, 2, 3, 4, 5},
    {0, 1, 2, 3, 4, 5, 4, 5},
    {0, 1, 2, 3, 6, 7, 4, 5},
};

constexpr int noChannel = 255;
constexpr int firstIndex = 0;

// The channel after the one under test, by speaker configuration (code 4 also as 0x140004).
int nextIndex(int index, int code)
{
    static constexpr int byCode[6][8] = {
        {1, 5, 1, 0, 0, 4, 4, 6},     // 3 quad
        {1, 0, 1, 0, 255, 4, 4, 6},   // 4 stereo
        {1, 5, 1, 0, 0, 4, 4, 6},     // 5 surround
        {2, 5, 1, 0, 3, 4, 4, 6},     // 6 5.1
        {2, 5, 1, 0, 3, 7, 4, 6},     // 7 7.1
        {255, 255, 1, 0, 255, 255, 4, 6}, // any other
    };
    if (index < 0 || index > 7)
        return noChannel;
    int row = 5;
    if (code == 0x140004)
        code = 4;
    if (code >= 3 && code <= 7)
        row = code - 3;
    return byCode[row][index];
}

int indexOfSlot(int slot)
{
    for (int i = 0; i < 8; ++i)
        if (slotOfIndex[i] == slot)
            return i;
    return 0;
}

// Library-wide player state.
int channelsForNewPlayers = 2;
CWavePlayerDx *currentPlayer = nullptr;
int speakerCode = 4;
int channelUnderTest = 0;

QByteArray makeTestSound()
{
    constexpr int rate = 48000;
    constexpr int dataBytes = 192000;
    QByteArray wav(44 + dataBytes, '\0');
    auto *p = reinterpret_cast<uchar *>(wav.data());
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);      // PCM
    qToLittleEndian<quint16>(1, p + 22);      // mono
    qToLittleEndian<quint32>(rate, p + 24);
    qToLittleEndian<quint32>(rate * 2, p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, p + 40);
    // A 1 kHz tone that starts and ends softly, so no click marks the change of speaker.
    const int samples = dataBytes / 2;
    for (int i = 0; i < samples; ++i) {
        const double fade = std::min(1.0, std::min(i, samples - 1 - i) / 2400.0);
        const double v = 0.4 * fade * std::sin(2.0 * M_PI * 1000.0 * i / rate);
        qToLittleEndian<qint16>(qint16(std::lround(v * 32767.0)), p + 44 + 2 * i);
    }
    return wav;
}

} // namespace

namespace sonivex {

const QByteArray &waveResource(int id)
{
    static const QByteArray testSound = makeTestSound();
    static const QByteArray none;
    return id == testSoundId ? testSound : none;
}

uint32_t channelMaskFor(int channels)
{
    switch (channels) {
    case 4: return 0x33;
    case 6: return 0x3F;
    case 8: return 0x63F;
    default: return 3;
    }
}

} // namespace sonivex

CWavePlayerDx::CWavePlayerDx() = default;

CWavePlayerDx::~CWavePlayerDx()
{
    stop();
}

int CWavePlayerDx::targetPosition(int slot, int channels)
{
    const int index = indexOfSlot(slot);
    switch (channels) {
    case 4: return targetOfIndex[0][index];
    case 6: return targetOfIndex[1][index];
    default: return targetOfIndex[2][index];
    }
}

bool CWavePlayerDx::loadSounds()
{
    if (soundsLoaded)
        return true;
    const QByteArray &wav = sonivex::waveResource(sonivex::testSoundId);
    if (wav.size() < 44)
        return false;
    const uint32_t length = qFromLittleEndian<quint32>(wav.constData() + 40);
    for (int i = 0; i < soundSlots; ++i) {
        sounds[i] = reinterpret_cast<const uint8_t *>(wav.constData());
        lengths[i] = std::min<uint32_t>(length, uint32_t(wav.size() - 44));
    }
    soundsLoaded = true;
    return true;
}

bool CWavePlayerDx::openChannel(int newSlot, int channelCount)
{
    if (channelCount <= 0 || !loadSounds())
        return false;
    sonivex::StreamFormat format;
    format.channels = channelCount;
    format.channelMask = sonivex::channelMaskFor(channelCount);
    const int blockBytes = framesPerBlock * format.blockAlign();
    auto opened = sonivex::testSoundOutput()->createSink();
    if (!opened || !opened->open(format, blockBytes, blocks))
        return false;
    std::lock_guard guard(lock);
    if (stopRequested) {
        opened->close();
        return false;
    }
    sink = std::move(opened);
    mix.assign(size_t(blockBytes), 0);
    slot = newSlot;
    target = targetPosition(newSlot, channelCount);
    channels = channelCount;
    readOffset = 44;
    endBlock = -1;
    running = true;
    if (!sink->play()) {
        running = false;
        return false;
    }
    return true;
}

void CWavePlayerDx::closeChannel()
{
    std::lock_guard guard(lock);
    running = false;
    if (sink) {
        sink->stopPlaying();
        sink->close();
        sink.reset();
    }
    mix.clear();
}

bool CWavePlayerDx::start(int newSlot, int channelCount, Completion done)
{
    stop();
    if (newSlot < 0 || newSlot >= soundSlots)
        return false;
    stopRequested = false;
    completion = std::move(done);
    if (!openChannel(newSlot, channelCount)) {
        closeChannel();
        return false;
    }
    thread = std::thread([this] { run(); });
    return true;
}

void CWavePlayerDx::stop()
{
    {
        std::lock_guard guard(lock);
        stopRequested = true;
        running = false;
        if (sink)
            sink->stopPlaying();
    }
    if (thread.joinable())
        thread.join();
    closeChannel();
}

void CWavePlayerDx::run()
{
    while (running) {
        int done = -1;
        while (running) {
            const int event = sink->waitBlock();
            if (event < 0)
                break;
            const int block = (event + 2) % blocks;
            if (fillBlock(block)) {
                done = block;
                break;
            }
        }
        if (done < 0 || !running)
            return;
        // Out of the wait loop: this thread hands over to the next channel itself.
        const int next = completion ? completion(done) : -1;
        const int count = channels;
        closeChannel();
        if (next < 0 || !openChannel(next, count)) {
            closeChannel();
            return;
        }
    }
}

bool CWavePlayerDx::fillBlock(int block)
{
    if (block == endBlock) {
        endBlock = -1;
        return true;
    }
    if (uint32_t(readOffset) >= 44 + lengths[slot] && endBlock == -1)
        endBlock = block;
    std::lock_guard guard(lock);
    if (!sink)
        return false;
    std::fill(mix.begin(), mix.end(), 0);
    if (endBlock == -1) {
        const uint8_t *sound = sounds[slot];
        const uint32_t end = 44 + lengths[slot];
        uint32_t at = uint32_t(readOffset);
        // A position beyond the stream's channels has no speaker: that channel stays silent.
        const bool audible = target < channels;
        for (int frame = 0; frame < framesPerBlock; ++frame, at += 2) {
            if (!audible || at + 2 > end)
                continue;
            uint8_t *out = mix.data() + size_t(frame * channels + target) * 2;
            out[0] = sound[at];
            out[1] = sound[at + 1];
        }
        readOffset += framesPerBlock * 2;
    }
    sink->writeBlock(block, mix.data(), int(mix.size()));
    return false;
}

extern "C" {

int SNVX_GetWavePlayer(CWavePlayerDx **out)
{
    if (!out)
        return 0;
    channelsForNewPlayers = sonivex::testSoundOutput()->probeChannels();
    *out = new CWavePlayerDx;
    return 1;
}

int SNVX_StartPlayWave(CWavePlayerDx *player)
{
    if (!player)
        return 0;
    // Its thread reads the test state below; it must be gone first.
    player->stop();
    speakerCode = 4;
    SonivexHandle *h = nullptr;
    if (SNVX_GetInterface(&h)) {
        int code = 0;
        if (SNVX_GetSpkData(h, &code))
            speakerCode = code;
    }
    SNVX_ReleaseInterface(&h);
    currentPlayer = player;
    channelUnderTest = firstIndex;
    const int count = channelsForNewPlayers;
    // Runs on the playback thread; the speaker code and the index are only touched there
    // while a test plays.
    CWavePlayerDx::Completion next = [](int) {
        const int index = nextIndex(channelUnderTest, speakerCode);
        if (index == firstIndex || index == noChannel)
            return -1;
        channelUnderTest = index;
        return slotOfIndex[index];
    };
    player->start(slotOfIndex[firstIndex], count, next);
    return 1;
}

int SNVX_StopPlayWave(void)
{
    return 1;
}

int SNVX_ReleaseWavePlayer(CWavePlayerDx **player)
{
    if (!player)
        return 0;
    if (*player) {
        (*player)->stop();
        if (currentPlayer == *player)
            currentPlayer = nullptr;
        delete *player;
        *player = nullptr;
    }
    return 1;
}

} // extern "C"
