#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the keyboards' vendor events ask of the program where the families agree: the key
// functions the program carries out, the volume notice and the texts of send-text macros.
namespace Keyboard::VendorEvents {

enum Type : quint8 {
    KeyFunction = 0x00,
    Volume = 0x03,
    ProfileChange = 0x05,
    LedModeChange = 0x06,
    SendTextMacro = 0x0B,
    SendText = 0x10,
    KeyGroups = 0x11,
};

// A launch (b2 1 to 4) opens the first of the key's arguments: 2 as a web address, the others
// as files; b2 0 with b3 0xFB to 0xFF is a fixed function (restart, media player, phone,
// blueprint, the settings window). blueprint may be empty for a keyboard without one.
void carryOutKeyFunction(quint8 b2, quint8 b3, const QStringList &keyArguments, const std::function<QString()> &blueprint);
// The fixed functions alone, for a device that opens its launches otherwise; nothing for any
// other b2, b3.
void carryOutFixedFunction(quint8 b2, quint8 b3, const std::function<QString()> &blueprint);
// b2 0xE9 up, 0xEA down; the program only shows it.
void notifyVolume(quint8 b2);
// The system clipboard, not the selection.
void putOnClipboard(const QString &text);
// A profile event's index into current: one beyond the profiles selects the last, and nothing
// is sent back. True when current changed.
inline bool takeReportedProfile(quint8 reported, int profileCount, quint8 &current)
{
    const quint8 n = reported < profileCount ? reported : quint8(profileCount - 1);
    const bool changed = n != current;
    current = n;
    return changed;
}

} // namespace Keyboard::VendorEvents
