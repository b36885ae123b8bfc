#include "platform/kaptel/kaptelreport.h"

namespace KaptelReport {

namespace {

quint8 field(const QByteArray &report, Field f)
{
    return quint8(report.at(f.offset)) & quint8(f.bits);
}

bool fits(const QByteArray &report, Field f)
{
    return (quint8(report.at(f.offset)) & ~quint8(f.bits)) == 0;
}

struct KeyBit
{
    quint8 bit;
    EventKind down;
    EventKind up;
    quint32 number;
};

constexpr std::array<KeyBit, 6> keyBits{{
    {VolumeUp, EventKind::VolumeKeyDown, EventKind::VolumeKeyUp, 1},
    {VolumeDown, EventKind::VolumeKeyDown, EventKind::VolumeKeyUp, 2},
    {Key1, EventKind::KeyDown, EventKind::KeyUp, 1},
    {Key1 << 1, EventKind::KeyDown, EventKind::KeyUp, 2},
    {Key1 << 2, EventKind::KeyDown, EventKind::KeyUp, 3},
    {Key1 << 3, EventKind::KeyDown, EventKind::KeyUp, 4},
}};

} // namespace

std::optional<Input> parseInput(const QByteArray &report)
{
    if (report.size() != inputLength || !fits(report, gpioInField) || report.at(2) != 0 || report.at(3) != 0)
        return std::nullopt;
    return Input{field(report, buttonsField), field(report, gpioInField)};
}

QList<Event> changes(const std::optional<Input> &before, const Input &now)
{
    QList<Event> events;
    const quint8 was = before ? before->buttons : 0;
    for (const KeyBit &k : keyBits) {
        const bool down = now.buttons & k.bit;
        if (down != bool(was & k.bit))
            events.append({down ? k.down : k.up, k.number});
    }
    // The mute buttons toggle in the chip: only their press is an event.
    if ((now.buttons & PlaybackMute) && !(was & PlaybackMute))
        events.append({EventKind::PlaybackMute, 0});
    if ((now.buttons & RecordMute) && !(was & RecordMute))
        events.append({EventKind::RecordMute, 0});
    if (!before || before->gpio != now.gpio)
        events.append({EventKind::Gpio, now.gpio});
    return events;
}

std::optional<QByteArray> gpioOutput(int value, int mask)
{
    if (value < 0 || value > gpioValueField.bits || mask < 0 || mask > gpioMaskField.bits)
        return std::nullopt;
    QByteArray report(outputLength, '\0');
    report[gpioValueField.offset] = char(value);
    report[gpioMaskField.offset] = char(mask);
    return report;
}

} // namespace KaptelReport
