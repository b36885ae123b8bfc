#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

// The headset chip's HID reports as the Kaptel layer reads and writes them. Input report (no
// report id, 4 bytes): byte 0 the button bits, byte 1 the GPIO lines in its low four bits,
// bytes 2 and 3 reserved. Output report (report id 0, then 4 bytes): reserved, GPIO value,
// GPIO mask, reserved.
namespace KaptelReport {

inline constexpr int inputLength = 4;
inline constexpr int outputLength = 5;

struct Field
{
    int offset;
    int bits; // mask within the byte
};
inline constexpr Field buttonsField{0, 0xFF};
inline constexpr Field gpioInField{1, 0x0F};
inline constexpr Field gpioValueField{2, 0x0F};
inline constexpr Field gpioMaskField{3, 0x0F};

// Bits of the button byte.
enum Button : quint8 {
    VolumeUp = 0x01,
    VolumeDown = 0x02,
    PlaybackMute = 0x04,
    RecordMute = 0x08,
    Key1 = 0x10, // keys 1 to 4 in bits 4 to 7
};

struct Input
{
    quint8 buttons = 0;
    quint8 gpio = 0;
    bool operator==(const Input &o) const { return buttons == o.buttons && gpio == o.gpio; }
};

// What the headset reported, in the order of the nine message numbers of StartDeviceDetection.
enum class EventKind {
    Arrived,
    Removed,
    KeyDown,
    KeyUp,
    VolumeKeyDown,
    VolumeKeyUp,
    PlaybackMute,
    RecordMute,
    Gpio,
};
inline constexpr int messageCount = 9;

struct Event
{
    EventKind kind;
    quint32 wParam = 0; // key number (volume keys: 1 up, 2 down) or the GPIO value
    bool operator==(const Event &o) const { return kind == o.kind && wParam == o.wParam; }
};

// Nothing for a report of another length or with reserved bits set.
std::optional<Input> parseInput(const QByteArray &report);

// The events between two reports: keys going down or up, mute buttons going down, and the
// GPIO value when it changed. With no earlier report every button counts as up and the GPIO
// value is always reported.
QList<Event> changes(const std::optional<Input> &before, const Input &now);

// Nothing when value or mask do not fit the four GPIO lines.
std::optional<QByteArray> gpioOutput(int value, int mask);

} // namespace KaptelReport
