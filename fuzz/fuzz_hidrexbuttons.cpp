// What a CM108AH headset reports: any input reports, decoded into the headset's events and fed
// to Hidrex's button watcher the way its window does. Reports of another shape are refused,
// events stay in range, and FPS and bass are never both on.

#include "hidrex/headsetkeywatcher.h"
#include "platform/kaptel/kaptelreport.h"
#include "sim/cm108ah/simcm108ahdriver.h"

#include "fuzz/fuzztarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    SimCm108ahDriver sound;
    sound.addDevice(SimCm108ahDriver::defaultPath);
    KsDriver::setInstance(&sound);
    {
        HeadsetKeyWatcher watcher(0x1B80, 0xB4FB, nullptr);
        std::optional<KaptelReport::Input> last;
        size_t at = 0;
        while (at < size) {
            // A control byte, then mostly a report of buttons and lines, now and then raw bytes.
            const uint8_t control = data[at++];
            QByteArray report;
            if (control % 8 == 0) {
                const size_t length = std::min<size_t>(control % 7, size - at);
                report = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length));
                at += length;
            } else if (at + 2 <= size) {
                const uint8_t lines = control % 8 == 1 ? data[at + 1] : data[at + 1] & 0x0F;
                report = QByteArray(4, '\0');
                report[0] = char(data[at]);
                report[1] = char(lines);
                at += 2;
            } else {
                break;
            }
            const std::optional<KaptelReport::Input> input = KaptelReport::parseInput(report);
            fuzzCheck(input.has_value() == (report.size() == KaptelReport::inputLength && (report.at(1) & 0xF0) == 0
                                            && report.at(2) == 0 && report.at(3) == 0),
                      "only well-formed reports are taken");
            if (!input)
                continue;
            for (const KaptelReport::Event &e : KaptelReport::changes(last, *input)) {
                using K = KaptelReport::EventKind;
                switch (e.kind) {
                case K::Gpio:
                    fuzzCheck(e.wParam <= 15, "GPIO values fit four lines");
                    watcher.OnGpioValue(int(e.wParam));
                    break;
                case K::VolumeKeyDown:
                case K::PlaybackMute:
                case K::RecordMute:
                    watcher.OnGpioValue(HeadsetButtons::volumeKeyDownValue);
                    break;
                case K::VolumeKeyUp:
                    watcher.OnGpioValue(HeadsetButtons::volumeKeyUpValue);
                    break;
                case K::KeyDown:
                case K::KeyUp:
                    fuzzCheck(e.wParam >= 1 && e.wParam <= 4, "key numbers 1 to 4");
                    break;
                default:
                    fuzzCheck(false, "a report makes no arrival or removal");
                }
                fuzzCheck(!(watcher.isFpsOn() && watcher.isBassOn()), "FPS and bass are never both on");
            }
            last = input;
        }
    }
    KsDriver::setInstance(nullptr);
    fuzzCheck(sound.errors().isEmpty(), "the chip took every request Hidrex made");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("02 00 0d 02 00 05 02 00 0d"),
        fuzzHex("02 00 0c 02 00 0d 02 00 05 02 00 0d 02 00 0d"),
        fuzzHex("02 00 09 02 01 09 02 00 0d 02 04 0d 02 02 0d 02 00 0d"),
        fuzzHex("01 f0 1d 08 00 0d 00 00 03 00 0d 00 02 f0 0d"),
    };
}
