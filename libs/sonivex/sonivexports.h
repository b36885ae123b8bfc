#pragma once

#include <cstdint>

// What the library asks of the system besides the chip's driver, each behind a small interface
// so that another system (or a test) can stand in. Not exported from the shared library.
namespace sonivex {

// The system's speaker configuration for other sound programs (DirectSound's on the system the
// codes come from). Linux has no such system-wide setting: there nothing happens.
class SpeakerSystem
{
public:
    virtual ~SpeakerSystem() = default;
    virtual void setSpeakerConfig(uint32_t code) = 0;
};

SpeakerSystem *speakerSystem();
// Null goes back to the system's; the caller keeps ownership.
void setSpeakerSystem(SpeakerSystem *system);

} // namespace sonivex
