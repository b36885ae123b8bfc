#include "libs/korvoq7/ketrel.h"
#include "libs/korvoq7/ketrelstate.h"

#include <QFileInfo>

#include <algorithm>

using namespace KetrelState;

namespace {

struct KeyName
{
    uchar code;
    const char *name;
};

// Device key codes (keyboard usages and the mouse's own) and their macro key names.
constexpr KeyName NamedKeys[] = {
    {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "BS"}, {0x2B, "Tab"}, {0x2C, "Space"}, {0x2D, "-"},
    {0x2E, "="}, {0x2F, "["}, {0x30, "]"}, {0x31, "\\"}, {0x32, "Europe1"}, {0x33, ";"},
    {0x34, "'"}, {0x35, "`"}, {0x36, ","}, {0x37, "."}, {0x38, "/"}, {0x39, "CapsLock"},
    {0x46, "PrintScreen"}, {0x47, "ScrollLock"}, {0x48, "Pause"}, {0x49, "Ins"}, {0x4A, "Home"},
    {0x4B, "PgUp"}, {0x4C, "Del"}, {0x4D, "End"}, {0x4E, "PgDn"}, {0x4F, "Right"}, {0x50, "Left"},
    {0x51, "Down"}, {0x52, "Up"}, {0x53, "NumLock"}, {0x54, "NumpadDiv"}, {0x55, "NumpadMult"},
    {0x56, "NumpadSub"}, {0x57, "NumpadAdd"}, {0x58, "NumpadEnter"}, {0x62, "Numpad0"},
    {0x63, "NumpadDot"}, {0x64, "Europe2"}, {0x65, "AppsKey"}, {0x66, "KeyboardPower"},
    {0x67, "=(Keypad)"}, {0xE0, "LCtrl"}, {0xE1, "LShift"}, {0xE2, "LAlt"}, {0xE3, "LWin"},
    {0xE4, "RCtrl"}, {0xE5, "RShift"}, {0xE6, "RAlt"}, {0xE7, "RWin"}, {0xF0, "LButton"},
    {0xF1, "RButton"}, {0xF2, "MButton"}, {0xF3, "XButton1"}, {0xF4, "XButton2"},
    {0xF5, "WheelLeft"}, {0xF6, "WheelRight"},
};

struct TypeKind
{
    uchar type;
    uchar kind;
};

constexpr TypeKind TypeKinds[] = {
    {0, 0x10}, {1, 0x60}, {2, 0x20}, {3, 0x30}, {4, 0x40}, {5, 0x40}, {6, 0x70},
    {7, 0x70}, {8, 0x70}, {9, 0x90}, {10, 0x50}, {11, 0x50}, {12, 0xA0},
};

// Value tables of types 6, 7 and 8 (the byte each value index stands for) and of type 10.
constexpr uchar Type6Bytes[] = {0x10, 0x80, 0x40, 0x08, 0x04, 0x02, 0x01};
constexpr uchar Type7Bytes[] = {0x20, 0x10, 0x04, 0x08, 0x02, 0x01};
constexpr uchar Type8Bytes[] = {0x20, 0x10, 0x02, 0x01};
constexpr uchar Type10Codes[] = {3, 4, 5, 2, 6, 7};
constexpr int Type10Values[] = {3, 0, 1, 2, 4, 5};

template<size_t N>
int indexOfByte(const uchar (&table)[N], uchar b)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == b)
            return int(i);
    }
    return 0;
}

uchar *keyRecord(uchar *data2, uchar profile, uchar key)
{
    return data2 + 1 + 40 * (profile % profileCount) + 4 * (key % Keys);
}

// The macro slot a kind-0x90 record plays, or -1.
int macroSlotOf(const uchar *rec)
{
    const uchar slot = uchar((rec[1] >> 4) - 1);
    return slot < MacroSlots ? slot : -1;
}

} // namespace

void Ketrel::initMaps()
{
    if (keyNames.isEmpty()) {
        for (int c = 0x04; c <= 0x1D; ++c)
            keyNames.insert(uchar(c), QString(QChar('a' + (c - 0x04))));
        for (int c = 0x1E; c <= 0x26; ++c)
            keyNames.insert(uchar(c), QString::number(c - 0x1E + 1));
        keyNames.insert(0x27, QStringLiteral("0"));
        for (int c = 0x3A; c <= 0x45; ++c)
            keyNames.insert(uchar(c), QStringLiteral("F%1").arg(c - 0x3A + 1));
        for (int c = 0x59; c <= 0x61; ++c)
            keyNames.insert(uchar(c), QStringLiteral("Numpad%1").arg(c - 0x59 + 1));
        for (int c = 0x68; c <= 0x73; ++c)
            keyNames.insert(uchar(c), QStringLiteral("F%1").arg(c - 0x68 + 13));
        for (const KeyName &k : NamedKeys)
            keyNames.insert(k.code, QString::fromLatin1(k.name));
    }
    if (typeKinds.isEmpty()) {
        for (const TypeKind &t : TypeKinds)
            typeKinds.insert(t.type, t.kind);
    }
    if (usedMacros.isEmpty()) {
        const QStringList stored = fwConfig()->value(QStringLiteral("globle/usedMacro")).toStringList();
        for (int i = 0; i < MacroSlots; ++i)
            usedMacros.append(i < stored.size() ? stored.at(i) : QString());
    }
}

bool Ketrel::getKeyAssignment(uchar profile, uchar key, uchar &type, QList<QVariant> &values)
{
    values.clear();
    type = 255;
    uchar rec[4];
    uchar slotHeader[2] = {0, 0};
    {
        std::lock_guard l(blockMutex);
        std::copy_n(keyRecord(data2, profile, key), 4, rec);
        const int slot = macroSlotOf(rec);
        if (slot >= 0) {
            slotHeader[0] = data3[1 + MacroSlotLength * slot];
            slotHeader[1] = data3[2 + MacroSlotLength * slot];
        }
    }
    const uchar v = rec[1], w = rec[2], b = rec[3];
    switch (rec[0] & 0xF0) {
    case 0x10: type = 0; values = {int(v)}; break;
    case 0x60: type = 1; values = {int(v), int(w), int(b)}; break;
    case 0x20: type = 2; values = {int(v), 4 - (int(w) - 10) / 60, int(b)}; break;
    case 0x30: {
        int halvings = 0;
        if (v >= 1 && v <= 31) {
            for (int x = v; x >= 2; x /= 2)
                ++halvings;
        }
        type = 3;
        values = {halvings};
        break;
    }
    case 0x40:
        if (v & 0x80) {
            type = 5;
            values = {std::max(v & 0x1F, 1) - 1};
        } else {
            type = 4;
            values = {(v >> 5) & 3};
        }
        break;
    case 0x50:
        if (v == 1) {
            type = 11;
        } else if (v >= 2) { // 0 is never written and means nothing
            type = 10;
            values = {Type10Values[(v - 2) % 6]};
        }
        break;
    case 0x70:
        if (v != 0) {
            type = 6;
            values = {indexOfByte(Type6Bytes, v)};
        } else if (b != 0) {
            type = 7;
            values = {indexOfByte(Type7Bytes, b)};
        } else if (w != 0) {
            type = 8;
            values = {indexOfByte(Type8Bytes, w)};
        }
        break;
    case 0x90: {
        const int slot = macroSlotOf(rec);
        const QString name = slot >= 0 ? bindingPath(usedMacros.value(slot)) : QString();
        if (!name.isEmpty() && QFileInfo::exists(name)) {
            type = 9;
            values = {name, uint(slotHeader[0]) * 256 + slotHeader[1]};
        }
        break;
    }
    case 0xA0: type = 12; values = {int(v), int(w), int(b)}; break;
    default: break;
    }
    return type != 255;
}

bool Ketrel::isKeyRecordKnown(int key, const uchar rec[4])
{
    if (key < 0 || key >= Keys || (rec[0] & 0x0F) != key + 1)
        return false;
    const uchar v = rec[1], w = rec[2], b = rec[3];
    const auto in = [](const auto &table, uchar x) { return std::find(std::begin(table), std::end(table), x) != std::end(table); };
    switch (rec[0] & 0xF0) {
    case 0x10: return v >= 0xF0 && v <= 0xF8 && w == 0 && b == 0;
    case 0x60: {
        const bool named = (w >= 0x04 && w <= 0x27) || (w >= 0x3A && w <= 0x45) || (w >= 0x59 && w <= 0x61)
            || (w >= 0x68 && w <= 0x73)
            || std::any_of(std::begin(NamedKeys), std::end(NamedKeys), [w](const KeyName &n) { return n.code == w; });
        return (w == 0 ? v != 0 : named) && b == 0;
    }
    case 0x20: return v != 0 && (w - 10) % 60 == 0 && w >= 10 && w <= 250 && b >= 2;
    case 0x30: return (v & (v - 1)) == 0 && w == 0 && b == 0;
    case 0x40: return ((v & 0x80) ? (v & 0x60) == 0 && (v & 0x1F) != 0 : (v & 0x1F) == 0) && w == 0 && b == 0;
    case 0x50: return (v == 1 || in(Type10Codes, v)) && w == 0 && b == 0;
    case 0x70: return int(v != 0) + int(w != 0) + int(b != 0) == 1 && (v == 0 || in(Type6Bytes, v))
                      && (w == 0 || in(Type8Bytes, w)) && (b == 0 || in(Type7Bytes, b));
    case 0x90: return (v & 0x0F) == 1 && (v >> 4) >= 1 && (v >> 4) <= MacroSlots && w == 0 && b == 0;
    case 0xA0: return v != 0 || w != 0 || b != 0;
    default: return false;
    }
}

void Ketrel::releaseMacroSlot(int slot, const uchar *exceptRecord)
{
    // A slot that another key still plays keeps its file: freeing it would let the next macro
    // overwrite what that key plays.
    if (slot < 0 || slot >= MacroSlots)
        return;
    std::lock_guard l(blockMutex);
    for (int p = 0; p < profileCount; ++p) {
        for (int k = 0; k < Keys; ++k) {
            const uchar *rec = keyRecord(data2, uchar(p), uchar(k));
            if (rec != exceptRecord && (rec[0] & 0xF0) == 0x90 && macroSlotOf(rec) == slot)
                return;
        }
    }
    usedMacros[slot].clear();
    saveUsedMacros();
}

QList<QVariant> Ketrel::setKeyAssignment(uchar profile, uchar key, uchar type, QVariant a, QVariant b,
                                         QVariant c)
{
    QList<QVariant> result{false};
    const uchar k = key % Keys;
    uchar *rec = keyRecord(data2, profile, key);
    // What a record the mouse did not take goes back to: its bytes and the macro it played.
    uchar had[4];
    const QStringList slotsHad = usedMacros;
    {
        std::lock_guard l(blockMutex);
        std::memcpy(had, rec, sizeof had);
        if ((rec[0] & 0xF0) == 0x90) {
            releaseMacroSlot(macroSlotOf(rec), rec);
            rec[0] = uchar(0x50 | (k + 1));
            rec[1] = 1;
            rec[2] = 0;
            rec[3] = 0;
        }
    }
    const auto restore = [&] {
        {
            std::lock_guard l(blockMutex);
            std::memcpy(rec, had, sizeof had);
        }
        if (usedMacros != slotsHad) {
            usedMacros = slotsHad;
            saveUsedMacros();
        }
    };
    if (type > 12) {
        restore();
        return result;
    }
    const uchar kindByte = uchar((k + 1) | typeKinds.value(type));
    const uchar av = uchar(a.toUInt()), bv = uchar(b.toUInt()), cv = uchar(c.toUInt());
    uchar v = 0, w = 0, last = 0;
    switch (type) {
    case 0: v = av; break;
    case 1:
    case 12: v = av; w = bv; last = cv; break;
    case 2: v = av; w = uchar(250 - 60 * std::min<int>(bv, 4)); last = cv; break;
    case 3: v = av >= 8 ? 0 : uchar(1 << av); break;
    case 4: v = uchar(av << 5); break;
    case 5: v = uchar(((av + 1) & 0x1F) | 0x80); break;
    case 6: v = av < std::size(Type6Bytes) ? Type6Bytes[av] : 0; break;
    case 7: last = av < std::size(Type7Bytes) ? Type7Bytes[av] : 0; break;
    case 8: w = av < std::size(Type8Bytes) ? Type8Bytes[av] : 0; break;
    case 9: {
        const QString file = bindingName(a.toString());
        int slot = -1;
        for (int s = 0; s < MacroSlots && slot < 0; ++s) {
            if (!usedMacros.at(s).isEmpty() && bindingName(usedMacros.at(s)) == file)
                slot = s;
        }
        if (slot < 0) {
            for (int s = 0; s < MacroSlots && slot < 0; ++s) {
                if (usedMacros.at(s).isEmpty())
                    slot = s;
            }
            if (slot < 0) {
                restore();
                return result;
            }
            usedMacros[slot] = file;
            saveUsedMacros();
        }
        int overflow = 0;
        if (!hidSetMacro(uchar(slot), bindingPath(file), b.toUInt(), overflow)) {
            restore();
            return result;
        }
        result.append(overflow);
        v = uchar(16 * slot + 17);
        break;
    }
    case 10: v = Type10Codes[av % 6]; break;
    case 11: v = 1; break;
    default: break;
    }
    {
        std::lock_guard l(blockMutex);
        rec[0] = kindByte;
        rec[1] = v;
        rec[2] = w;
        rec[3] = last;
    }
    // A macro written again into the slot the key already plays leaves its record as it was:
    // once the slot went, the key plays the new macro, whatever becomes of the record's send.
    const bool sameSlotRewritten = type == 9 && std::memcmp(rec, had, sizeof had) == 0;
    // The block goes out twice. The first send carries the record: once the mouse took it, it
    // holds the change whatever becomes of the second.
    if (sendData2()) {
        sendData2();
        result[0] = true;
    } else if (sameSlotRewritten) {
        result[0] = true;
    } else {
        restore();
    }
    return result;
}
