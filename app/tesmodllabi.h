#pragma once

// What a device-application library and its host exchange. The library exports plain C
// functions under these names; window handles are native window ids (X11 ids, 32 bits).

#include <cstddef>
#include <cstdint>

extern "C" {

struct AppWindowInfo
{
    std::uint32_t parent;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t reserved;
};

constexpr std::size_t appDataBlockSize = 396;

// Model name (65 UTF-16LE units), HID path (127 units), vendor and product id (LE), zeros.
struct AppDataBlock
{
    unsigned char bytes[appDataBlockSize];
};

struct MouseUsageCounters
{
    const char16_t *userName;
    const char16_t *password;
    std::uint32_t keyLeft, keyRight, keyMiddle, keyOthers, distance, speed, acceleration, scrollDistance, burstSpeed,
        gamut, explosiveness, omnipresence, leviedPressure, endurance;
};

struct KeyboardUsageCounters
{
    const char16_t *userName;
    const char16_t *password;
    std::uint32_t keyTotal, keyStandard, keyOthers, burstSpeed, gamut, explosiveness, omnipresence, reach,
        leviedPressure, endurance;
};

struct AgonixStatistics
{
    const char16_t *updateDate;
    std::int32_t uniquePlayers;
    const char16_t *account;
    std::int32_t level, exp, pipcoins;
    std::int32_t attack, defense, agility, intelligence, beneficence, reverence;
    std::int32_t attackLvl, defenseLvl, agilityLvl, intelligenceLvl, beneficenceLvl, reverenceLvl;
    std::int32_t movingTargetEngagement, fixedTargetEngagement, dexterity, thresholdEndurance, pmv;
    std::int32_t movingTargetEngagementLvl, fixedTargetEngagementLvl, dexterityLvl, thresholdEnduranceLvl, pmvLvl;
};

// The main window's messages that answer (boxes, version texts, notices with an id), sent
// within the process on the GUI thread: data holds the message record (texts as a 32-bit
// count and UTF-16LE units), the result is the answer; a text answer is a pointer to
// zero-terminated UTF-16 that stays valid until the next message. 0 when nothing handled it.
typedef std::int64_t (*SendWindowMessageFn)(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                                            const void *data, std::uint32_t dataBytes);
// Exported by a library that wants to send them; called before LoadApplication.
typedef void (*SetMessageSenderFn)(SendWindowMessageFn send);

typedef int (*LoadApplicationFn)(AppWindowInfo *, AppDataBlock *);
typedef void (*CloseApplicationFn)(std::uint32_t window);
typedef std::uint32_t (*OpenUIFn)();
typedef void (*CloseUIFn)();
typedef bool (*IsModifiedFn)();
typedef void (*DoApplyFn)();
typedef void (*FWUpdateStartFn)(const char16_t *fileName);
typedef void (*SetLanguageFn)(int index);
typedef void (*SetKeyMapFn)(int index);
typedef void (*SetLanguageFileFn)(const char16_t *file, bool isAlignRight);
typedef MouseUsageCounters *(*GetMuscleMemoryKorvoFn)();
typedef KeyboardUsageCounters *(*GetMuscleMemoryQuarilFn)();
typedef void (*SetAgonixFn)(AgonixStatistics *);

} // extern "C"
