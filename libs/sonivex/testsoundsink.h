#pragma once

#include <cstdint>
#include <memory>

namespace sonivex {

// The stream format of the speaker test: 48000 Hz, 16-bit samples, one frame of all channels.
struct StreamFormat
{
    int channels = 2;
    uint32_t channelMask = 3;
    int sampleRate = 48000;
    int bits = 16;
    int blockAlign() const { return channels * bits / 8; }
};

// The speaker mask of a channel count: quad, 5.1 and 7.1 with side speakers; stereo otherwise.
uint32_t channelMaskFor(int channels);

// A looping stream of equal blocks that tells when the play cursor enters the next block.
class TestSoundSink
{
public:
    virtual ~TestSoundSink() = default;
    // Opens the output for the format with a ring of blocks × blockBytes, silent.
    virtual bool open(const StreamFormat &format, int blockBytes, int blocks) = 0;
    // Plays the ring from its first block, over and over.
    virtual bool play() = 0;
    // Waits until the cursor has left a block; that block's index, or -1 once stopped.
    virtual int waitBlock() = 0;
    virtual bool writeBlock(int block, const uint8_t *data, int size) = 0;
    // Ends playing; a waitBlock in progress returns -1.
    virtual void stopPlaying() = 0;
    virtual void close() = 0;
};

// Where test sounds go: the desktop's audio output unless a test installed another.
class TestSoundOutput
{
public:
    virtual ~TestSoundOutput() = default;
    // How many channels the output can play: 8, 6, 4 or 2.
    virtual int probeChannels() = 0;
    virtual std::unique_ptr<TestSoundSink> createSink() = 0;
};

TestSoundOutput *testSoundOutput();
// A stream on the desktop's default output (QtMultimedia, in the sound module; without the
// module one that never opens); what testSoundOutput() gives unless a test installed another.
std::unique_ptr<TestSoundSink> createDesktopSink();
// Null goes back to the desktop's; the caller keeps ownership.
void setTestSoundOutput(TestSoundOutput *output);

} // namespace sonivex
