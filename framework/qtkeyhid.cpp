#include "framework/qtkeyhid.h"

namespace {

constexpr int ControlBit = 0x04000000;
constexpr int ShiftBit = 0x02000000;
constexpr int AltBit = 0x08000000;
constexpr int MetaBit = 0x10000000;
constexpr int KeypadBit = 0x20000000;

// Character keys by the key that types them on a US keyboard, with or without Shift.
quint8 characterUsage(int key)
{
    if (key >= 'A' && key <= 'Z')
        return quint8(0x04 + key - 'A');
    if (key >= '1' && key <= '9')
        return quint8(0x1E + key - '1');
    switch (key) {
    case '0': return 0x27;
    case '!': return 0x1E;
    case '@': return 0x1F;
    case '#': return 0x20;
    case '$': return 0x21;
    case '%': return 0x22;
    case '^': return 0x23;
    case '&': return 0x24;
    case '*': return 0x25;
    case '(': return 0x26;
    case ')': return 0x27;
    case ' ': return 0x2C;
    case '-': case '_': return 0x2D;
    case '=': case '+': return 0x2E;
    case '[': case '{': return 0x2F;
    case ']': case '}': return 0x30;
    case '\\': case '|': return 0x31;
    case ';': case ':': return 0x33;
    case '\'': case '"': return 0x34;
    case '`': case '~': return 0x35;
    case ',': case '<': return 0x36;
    case '.': case '>': return 0x37;
    case '/': case '?': return 0x38;
    default: return 0;
    }
}

quint8 specialUsage(int key)
{
    if (key >= 0x01000030 && key <= 0x0100003B)
        return quint8(0x3A + key - 0x01000030);
    if (key >= 0x0100003C && key <= 0x01000047)
        return quint8(0x68 + key - 0x0100003C);
    switch (key) {
    case 0x01000000: return 0x29; // Escape
    case 0x01000001: return 0x2B; // Tab
    case 0x01000003: return 0x2A; // Backspace
    case 0x01000004: case 0x01000005: return 0x28; // Return, Enter
    case 0x01000006: return 0x49; // Insert
    case 0x01000007: return 0x4C; // Delete
    case 0x01000008: return 0x48; // Pause
    case 0x01000010: return 0x4A; // Home
    case 0x01000011: return 0x4D; // End
    case 0x01000012: return 0x50; // Left
    case 0x01000013: return 0x52; // Up
    case 0x01000014: return 0x4F; // Right
    case 0x01000015: return 0x51; // Down
    case 0x01000016: return 0x4B; // Page Up
    case 0x01000017: return 0x4E; // Page Down
    case 0x01000024: return 0x39; // Caps Lock
    case 0x01000025: return 0x53; // Num Lock
    case 0x01000026: return 0x47; // Scroll Lock
    case 0x01000055: return 0x65; // Menu
    default: return 0;
    }
}

quint8 keypadUsage(int key)
{
    switch (key) {
    case '/': return 0x54;
    case '*': return 0x55;
    case '-': return 0x56;
    case '+': return 0x57;
    case 0x01000004: case 0x01000005: return 0x58;
    case '1': case 0x01000011: return 0x59;
    case '2': case 0x01000015: return 0x5A;
    case '3': case 0x01000017: return 0x5B;
    case '4': case 0x01000012: return 0x5C;
    case '5': case 0x0100000B: return 0x5D;
    case '6': case 0x01000014: return 0x5E;
    case '7': case 0x01000010: return 0x5F;
    case '8': case 0x01000013: return 0x60;
    case '9': case 0x01000016: return 0x61;
    case '0': case 0x01000006: return 0x62;
    case '.': case 0x01000007: return 0x63;
    default: return 0;
    }
}

} // namespace

quint32 qtKeyToHidUsage(int modifiers, int key)
{
    switch (key) {
    case 0x01000021: return 0xE0 << 8; // Control
    case 0x01000020: return 0xE1 << 8; // Shift
    case 0x01000023: return 0xE2 << 8; // Alt
    case 0x01000022: return 0xE3 << 8; // Meta
    default: break;
    }
    quint32 mask = 0;
    if (modifiers & ControlBit)
        mask |= 0x01;
    if (modifiers & ShiftBit)
        mask |= 0x02;
    if (modifiers & AltBit)
        mask |= 0x04;
    if (modifiers & MetaBit)
        mask |= 0x08;
    quint8 usage = 0;
    if (modifiers & KeypadBit)
        usage = keypadUsage(key);
    if (!usage)
        usage = characterUsage(key);
    if (!usage)
        usage = specialUsage(key);
    return (mask << 16) | (quint32(usage) << 8);
}
