// Stands in for a device-application library: records every call, keeps copies of the records
// it was given and answers with values the test sets.
#include "app/tesmodllabi.h"

#include <cstring>
#include <string>

#define TESTAPP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string events;
AppWindowInfo windowInfo;
AppDataBlock dataBlock;
std::uint32_t openResult = 0x1234;
bool modified = false;
bool loggedIn = true;
const std::u16string userName = u"player";
const std::u16string password = u"secret";
MouseUsageCounters mouse;
KeyboardUsageCounters keyboard;
AgonixStatistics lastStatistics;
std::u16string lastUpdateDate;
std::u16string lastAccount;

void add(const std::string &event)
{
    events += event;
    events += '\n';
}

std::string narrow(const char16_t *text)
{
    std::string out;
    for (; text && *text; ++text)
        out += char(*text < 0x80 ? *text : '?');
    return out;
}

} // namespace

namespace {
SendWindowMessageFn sender = nullptr;
}

TESTAPP_EXPORT void SetMessageSender(SendWindowMessageFn send)
{
    sender = send;
}

// Sends as a library would; -1 when no sender was handed over.
TESTAPP_EXPORT std::int64_t testSend(std::uint32_t message, std::int64_t lParam, const void *data, std::uint32_t bytes)
{
    return sender ? sender(message, 0, lParam, data, bytes) : -1;
}

TESTAPP_EXPORT int LoadApplication(AppWindowInfo *window, AppDataBlock *data)
{
    windowInfo = *window;
    dataBlock = *data;
    add("LoadApplication");
    return 1;
}

TESTAPP_EXPORT void CloseApplication(std::uint32_t window)
{
    add("CloseApplication " + std::to_string(window));
}

#ifndef TESTAPP_NO_OPENUI
TESTAPP_EXPORT std::uint32_t OpenUI()
{
    add("OpenUI");
    return openResult;
}
#endif

TESTAPP_EXPORT void CloseUI()
{
    add("CloseUI");
}

TESTAPP_EXPORT bool IsModified()
{
    return modified;
}

TESTAPP_EXPORT void DoApply()
{
    add("DoApply");
    modified = false;
}

TESTAPP_EXPORT void FWUpdateStart(const char16_t *fileName)
{
    add("FWUpdateStart " + narrow(fileName));
}

TESTAPP_EXPORT void setLanguage(int index)
{
    add("setLanguage " + std::to_string(index));
}

TESTAPP_EXPORT void setKeyMap(int index)
{
    add("setKeyMap " + std::to_string(index));
}

TESTAPP_EXPORT void setLanguageFile(const char16_t *file, bool isAlignRight)
{
    add("setLanguageFile " + narrow(file) + (isAlignRight ? " right" : " left"));
}

TESTAPP_EXPORT MouseUsageCounters *getMuscleMemoryKorvo()
{
    add("getMuscleMemoryKorvo");
    mouse = MouseUsageCounters{loggedIn ? userName.c_str() : nullptr, password.c_str(), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                               11, 12, 13, 4000000000u};
    return &mouse;
}

TESTAPP_EXPORT KeyboardUsageCounters *getMuscleMemoryQuaril()
{
    add("getMuscleMemoryQuaril");
    keyboard = KeyboardUsageCounters{loggedIn ? userName.c_str() : nullptr, password.c_str(), 21, 22, 23, 24, 25, 26,
                                     27, 28, 29, 30};
    return &keyboard;
}

TESTAPP_EXPORT void setAgonix(AgonixStatistics *statistics)
{
    lastStatistics = *statistics;
    // The host frees its strings once this returns.
    lastUpdateDate = statistics->updateDate ? statistics->updateDate : u"";
    lastAccount = statistics->account ? statistics->account : u"";
    lastStatistics.updateDate = statistics->updateDate ? lastUpdateDate.c_str() : nullptr;
    lastStatistics.account = statistics->account ? lastAccount.c_str() : nullptr;
    add("setAgonix");
}

// ---- for the test

TESTAPP_EXPORT const char *testEvents()
{
    return events.c_str();
}

TESTAPP_EXPORT void testReset()
{
    events.clear();
    std::memset(&windowInfo, 0, sizeof windowInfo);
    std::memset(&dataBlock, 0xEE, sizeof dataBlock);
    std::memset(&lastStatistics, 0, sizeof lastStatistics);
    openResult = 0x1234;
    modified = false;
    loggedIn = true;
}

TESTAPP_EXPORT void testSetModified(bool value)
{
    modified = value;
}

TESTAPP_EXPORT void testSetLoggedIn(bool value)
{
    loggedIn = value;
}

TESTAPP_EXPORT const AppWindowInfo *testWindowInfo()
{
    return &windowInfo;
}

TESTAPP_EXPORT const AppDataBlock *testDataBlock()
{
    return &dataBlock;
}

TESTAPP_EXPORT const AgonixStatistics *testLastStatistics()
{
    return &lastStatistics;
}
