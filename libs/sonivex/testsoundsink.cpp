#include "libs/sonivex/testsoundsink.h"

#include "platform/sound/soundmodule.h"

namespace sonivex {
namespace {

// Without the sound module: a stereo output whose streams never open.
class NoSink : public TestSoundSink
{
public:
    bool open(const StreamFormat &, int, int) override { return false; }
    bool play() override { return false; }
    int waitBlock() override { return -1; }
    bool writeBlock(int, const uint8_t *, int) override { return false; }
    void stopPlaying() override {}
    void close() override {}
};

class NoOutput : public TestSoundOutput
{
public:
    int probeChannels() override { return 2; }
    std::unique_ptr<TestSoundSink> createSink() override { return std::make_unique<NoSink>(); }
};

TestSoundOutput *desktopOutput()
{
    if (const SoundModule *module = soundModule())
        return module->testSoundOutput();
    static NoOutput none;
    return &none;
}

TestSoundOutput *installedOutput = nullptr;

} // namespace

std::unique_ptr<TestSoundSink> createDesktopSink()
{
    return desktopOutput()->createSink();
}

TestSoundOutput *testSoundOutput()
{
    return installedOutput ? installedOutput : desktopOutput();
}

void setTestSoundOutput(TestSoundOutput *output)
{
    installedOutput = output;
}

} // namespace sonivex
