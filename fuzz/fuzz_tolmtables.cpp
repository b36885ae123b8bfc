// What a Tolm keyboard hands the program: replies to its read commands, event reports, and key
// tables, define keys and 64-entry tables of any content, which the device object resolves,
// names and puts in order.

#include "fuzz/fuzztarget.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "tests/devices/tolm/tolmrig.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

TolmRig &rig()
{
    fuzzApplication();
    // Kept to the end of the run: its checks belong to the tests.
    static TolmRig *r = new TolmRig;
    r->shell.calls.clear();
    r->shell.messages.clear();
    return *r;
}

// The input over and over, carried on from where the last table stopped.
void fill(uchar *into, int length, const uint8_t *data, size_t size, size_t &at)
{
    if (!size) {
        std::memset(into, 0, size_t(length));
        return;
    }
    for (size_t done = 0; done < size_t(length);) {
        const size_t from = at % size;
        const size_t n = std::min(size - from, size_t(length) - done);
        std::memcpy(into + done, data + from, n);
        done += n;
        at += n;
    }
}

void tables(Tolm &tolm, const uint8_t *data, size_t size)
{
    size_t at = 0;
    fill(tolm.keyTable(), TolmKeys::KeyTableEntries * 4, data, size, at);
    for (TolmProfile *p : tolm.profiles()) {
        fill(p->defineKeys(), TolmProfile::DefineKeysSize, data, size, at);
        fill(p->profileKeyTable(), TolmProfile::ProfileKeyTableSize, data, size, at);
    }
    const uchar *keyTable = tolm.keyTable();
    const uchar *keyTableEnd = keyTable + TolmKeys::KeyTableEntries * TolmKeys::DefinitionSize;
    for (int k = 0; k < TolmKeys::KeyTableEntries; ++k) {
        // A definition in the key table itself is every profile's: what the first profile
        // found out about it, the others would find again.
        QVarLengthArray<quint32, 16> named;
        bool sharedSeen = false;
        for (TolmProfile *p : tolm.profiles()) {
            const uchar *d = p->keyDefinition(k);
            fuzzCheck(d != nullptr, "every key has a definition");
            const bool shared = d >= keyTable && d < keyTableEnd;
            if (!shared || !sharedSeen)
                (void)p->isDefaultKey(k);
            sharedSeen = sharedSeen || shared;
            // The text depends on the value and the key alone.
            const quint32 v = TolmKeys::value(d);
            if (!named.contains(v)) {
                named.append(v);
                (void)tolm.definitionText(v, k);
            }
        }
    }
    const QList<int> used = tolm.usedDefineKeys();
    fuzzCheck(used.size() <= TolmKeys::KeyTableEntries, "no more define keys than keys");
    for (int n = 0; n < TolmKeys::DefineKeyCount; ++n)
        (void)tolm.allProfilesAgree(uchar(n));
    (void)tolm.normaliseKeyTables();
    const qsizetype usedAfter = tolm.usedDefineKeys().size();
    for (int k : {6, 7, 9, 10, 11, 12, 13, 14, 15}) {
        const uchar *e = tolm.keyTable() + k * 4;
        fuzzCheck((e[0] == 0x0E && e[1] == 0x03) || usedAfter >= TolmKeys::DefineKeyCount - 9,
                  "a G or T key takes a define key while one is free");
    }
    (void)tolm.blueprintText();
}

void replies(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (int i = 0; i < bytes.size(); i += 9) {
        const QByteArray reply = bytes.mid(i, 9);
        (void)TolmCommands::firmwareText(reply);
        (void)TolmCommands::pressCount(reply);
        fuzzCheck(TolmCommands::counters(reply).size() == TolmCommands::CountersSize, "five counter bytes");
        const QByteArray report = reply.left(4);
        if (const auto code = TolmCommands::eventCode(report))
            fuzzCheck(*code >> 24 == TolmCommands::EventReportId && report.size() == 4, "only event reports decode");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        replies(data + 1, size - 1);
    } else {
        TolmRig &r = rig();
        tables(*r.device, data + 1, size - 1);
        // Only the cached tables were touched.
        fuzzCheck(r.sim->protocolErrors().isEmpty(), "the keyboard saw nothing wrong");
        // Nothing recorded outlives the input (more kept than freed makes libFuzzer rerun it
        // under a leak check).
        r.shell.calls.clear();
        r.shell.messages.clear();
        // Define keys that are macros in differing blocks read those blocks from the keyboard.
        r.sim->clearLog();
    }
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("01 00 80 01 20 00 00 00 00 00 00 93 00 04 45 23 01 00 00 04 0b 00 01"),
        fuzzHex("00 0e 03 05 00 0e 01 3f 00 00 00 04 00"),
        fuzzHex("00 0e 03 ff 00 0e 01 ff 00 0b 80 ff 00"),
        fuzzHex("00 00 00 2b 00 0e 03 1f 00 0d 00 01 05"),
    };
}
