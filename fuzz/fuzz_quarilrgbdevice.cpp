// What a Quaril RGB keyboard and its files hand the program: event reports of any content,
// key tables of any content, which the device names, and profile files of any content, which
// an import reads whole before it changes anything.

#include "fuzz/fuzztarget.h"

#include "devices/quarilrgb/quarilrgbcommands.h"
#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include <QFile>

namespace {

QuarilRig &rig()
{
    fuzzApplication();
    // Kept to the end of the run: its checks belong to the tests.
    static QuarilRig *r = new QuarilRig;
    r->shell.calls.clear();
    r->shell.messages.clear();
    r->shell.answer = 2;
    return *r;
}

void events(QuarilRGB &device, const uint8_t *data, size_t size)
{
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const QByteArray report(reinterpret_cast<const char *>(data) + i, 4);
        const auto code = QuarilRGBCommands::eventCode(report);
        fuzzCheck(!code || *code >> 24 == QuarilRGBCommands::EventReportId, "only event reports decode");
        // On-the-fly presses would start the key polling; the rest goes to the handler.
        if (code && (*code >> 16 & 0xFF) != 3)
            QMetaObject::invokeMethod(&device, "slotVendorCmd", Q_ARG(uint, *code));
        fuzzCheck(device.currentProfileNumber() < 6, "the current profile is one of six");
    }
}

void keys(QuarilRGB &device, const uint8_t *data, size_t size)
{
    QuarilRGBProfile *p = device.profile(int(data[0]) % 6);
    for (int i = 0; i < QuarilRGBProfile::KeyTableSize; ++i)
        p->keyTable()[i] = size ? data[size_t(i) % size] : 0;
    for (int k = 0; k < device.keyCount(); ++k)
        (void)device.keyDefinitionText(p->keyCode(k), k);
    (void)device.profileSummaryText();
}

void profileFile(QuarilRGB &device, const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    bytes[0] = 1; // past the format byte
    const QString path = fuzzFile(QStringLiteral("profile.kq0"), reinterpret_cast<const uint8_t *>(bytes.constData()),
                                  size_t(bytes.size()));
    QuarilRGBProfile *p = device.profile(4);
    const QByteArray before(reinterpret_cast<const char *>(p->keyTable()), QuarilRGBProfile::KeyTableSize);
    if (!p->readFile(path))
        fuzzCheck(before == QByteArray(reinterpret_cast<const char *>(p->keyTable()), QuarilRGBProfile::KeyTableSize),
                  "a refused file changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    QuarilRig &r = rig();
    switch (data[0] % 3) {
    case 0: events(*r.device, data + 1, size - 1); break;
    case 1: keys(*r.device, data + 1, size - 1); break;
    default: profileFile(*r.device, data + 1, size - 1); break;
    }
    fuzzCheck(r.sim->protocolErrors().isEmpty(), "the keyboard accepts every report");
    // Nothing recorded outlives the input (more kept than freed makes libFuzzer rerun it under
    // a leak check).
    r.shell.calls.clear();
    r.shell.messages.clear();
    r.sim->clearLog();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("00 04 00 07 00 04 02 03 fb 04 02 15 00 04 1a 00 fe"),
        fuzzHex("01 00 00 00 04 00 04 01 22 00 0a 1a 02 37 00 00 e3 16 00"),
        fuzzHex("02 01 00 00 00 00 00 00 00"),
    };
}
