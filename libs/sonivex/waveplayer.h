#pragma once

#include "libs/sonivex/sonivex.h"
#include "libs/sonivex/testsoundsink.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The speaker test player: plays the test sound on one channel of a multichannel stream. One
// playback thread per player; when a channel has played, the same thread goes on with the next
// channel that the completion routine names, so two threads of one player never run together.
struct CWavePlayerDx
{
    static constexpr int blocks = 4;
    static constexpr int framesPerBlock = 512;
    static constexpr int soundSlots = 8;

    // Called with the block index when a channel has played; answers the sound slot of the next
    // channel, or -1 to end the test.
    using Completion = std::function<int(int block)>;

    CWavePlayerDx();
    ~CWavePlayerDx();

    // Plays the test sound on the channel of that sound slot. False (and stopped) when the
    // output or the sounds fail.
    bool start(int slot, int channels, Completion done);
    void stop();

    // Which frame position carries the sound of a slot with a channel count.
    static int targetPosition(int slot, int channels);

private:
    bool loadSounds();
    bool openChannel(int slot, int channels);
    void closeChannel();
    // True when the channel has played to its end block.
    bool fillBlock(int block);
    void run();

    std::mutex lock;
    std::thread thread;
    std::unique_ptr<sonivex::TestSoundSink> sink;
    int readOffset = 44;
    int endBlock = -1;
    int slot = 0;
    int target = 0;
    int channels = 0;
    uint32_t lengths[soundSlots] = {};
    const uint8_t *sounds[soundSlots] = {};
    std::vector<uint8_t> mix;
    Completion completion;
    bool soundsLoaded = false;
    std::atomic<bool> running{false};
    bool stopRequested = false; // under the lock
};

namespace sonivex {

// The library's test sound: a RIFF WAVE file, mono, 48000 Hz, 16 bits, 192000 data bytes.
const QByteArray &waveResource(int id);
constexpr int testSoundId = 3008;

} // namespace sonivex
