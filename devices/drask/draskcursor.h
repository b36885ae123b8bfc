#pragma once

#include <QtGlobal>

#include <climits>

// The cursor moves the mice of the Drask design report: two events carry one coordinate each
// (x first), and the cursor moves once both halves are there.
class DraskCursorMove
{
public:
    // The 16-bit two's-complement coordinate of a half: bits 15 and 14 from bit 7 of b2, bits
    // 13-8 from bits 6-1 of b2, bits 7-0 from b3. Bit 0 is the mode: 1 relative, 0 absolute.
    static int coordinate(quint8 b2, quint8 b3)
    {
        return int(qint16(quint16(((b2 & 0x80) ? 0xC000 : 0) | (quint16(b2 & 0x7E) << 7) | b3)));
    }

    // Takes a half (a y half only with bit 0 of b2 set; a later half replaces a waiting one of
    // its kind). With both there: a relative move when both are relative, the cursor placed
    // when both are absolute, nothing for mixed modes; then both are dropped.
    void take(bool isY, quint8 b2, quint8 b3);

private:
    int x = INT_MAX;
    int y = INT_MAX;
};
