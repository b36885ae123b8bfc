#pragma once

#include "libs/sonivex/sonivex.h"

#include <cstdint>
#include <cstring>

struct SonivexHandle
{
    char *devicePath;
    uint32_t chipId;
};

namespace sonivex {

constexpr uint32_t chip801 = 0x801;
constexpr uint32_t selectItem = 0x80000000u;

int ksSetProperty(SonivexHandle *h, uint32_t id, void *buffer, uint32_t size);
int ksGetProperty(SonivexHandle *h, uint32_t id, void *buffer, uint32_t size);
// SET of the record with its item marked for reading, then GET into the same record.
int readItemProperty(SonivexHandle *h, uint32_t id, void *record, uint32_t size);

// A property record of whole 32-bit words.
template<int N>
struct Words
{
    int32_t w[N] = {};
    uint8_t *bytes() { return reinterpret_cast<uint8_t *>(w); }
    static constexpr uint32_t size = 4 * N;
};

template<int N>
int get(SonivexHandle *h, uint32_t id, Words<N> &r)
{
    return ksGetProperty(h, id, r.w, r.size);
}

template<int N>
int set(SonivexHandle *h, uint32_t id, Words<N> &r)
{
    return ksSetProperty(h, id, r.w, r.size);
}

// Read, change one word, write back; the words not named stay as the driver returned them.
template<int N>
int setWord(SonivexHandle *h, uint32_t id, int index, int32_t value)
{
    Words<N> r;
    if (!h || !get(h, id, r))
        return 0;
    r.w[index] = value;
    return set(h, id, r);
}

template<int N>
int getWord(SonivexHandle *h, uint32_t id, int index, int *value)
{
    Words<N> r;
    if (!h || !value || !get(h, id, r))
        return 0;
    *value = r.w[index];
    return 1;
}

// Makes the microphone the recording source (line 0x1003 of the recording multiplexer).
void selectRecordingSource(uint32_t lineId);
constexpr uint32_t microphoneLine = 0x1003;

} // namespace sonivex
