#include "devices/keyboard/keyboardkeypositions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Keyboard {

namespace {

// Picture units per unit of the spread record.
constexpr float TravelUnit = 14.651602f;

// Row y, then key code and x of each key in that row.
struct KeyRow
{
    int y;
    std::vector<std::pair<uchar, int>> keys;
};

const std::vector<KeyRow> &keyRows()
{
    static const std::vector<KeyRow> rows = {
    {27, {{0x29, 55}, {0x3A, 109}, {0x3B, 137}, {0x3C, 164}, {0x3D, 192}, {0x3E, 233}, {0x3F, 260}, {0x40, 288},
          {0x41, 315}, {0x42, 356}, {0x43, 383}, {0x44, 409}, {0x45, 439}, {0x46, 474}, {0x47, 502}, {0x48, 529}}},
    {62, {{0xA0, 20}, {0x35, 55}, {0x1E, 82}, {0x1F, 109}, {0x20, 137}, {0x21, 164}, {0x22, 192}, {0x23, 219},
          {0x24, 247}, {0x25, 274}, {0x26, 301}, {0x27, 329}, {0x2D, 356}, {0x2E, 384}, {0x2A, 411}, {0x49, 474},
          {0x4A, 502}, {0x4B, 529}, {0x53, 565}, {0x54, 592}, {0x55, 620}, {0x56, 647}}},
    {90, {{0xA1, 20}, {0x2B, 55}, {0x14, 96}, {0x1A, 123}, {0x08, 150}, {0x15, 178}, {0x17, 205}, {0x1C, 233},
          {0x18, 260}, {0x0C, 288}, {0x12, 315}, {0x13, 342}, {0x2F, 370}, {0x30, 397}, {0x31, 425}, {0x4C, 474},
          {0x4D, 502}, {0x4E, 529}, {0x5F, 565}, {0x60, 592}, {0x61, 620}, {0x57, 647}}},
    {117, {{0xA2, 20}, {0x39, 55}, {0x04, 103}, {0x16, 130}, {0x07, 158}, {0x09, 185}, {0x0A, 212}, {0x0B, 240},
           {0x0D, 267}, {0x0E, 295}, {0x0F, 322}, {0x33, 350}, {0x34, 377}, {0x28, 404}, {0x5C, 565}, {0x5D, 592},
           {0x5E, 620}}},
    {145, {{0xE1, 55}, {0x64, 89}, {0x1D, 116}, {0x1B, 143}, {0x06, 171}, {0x19, 198}, {0x05, 226}, {0x11, 254},
           {0x10, 281}, {0x36, 308}, {0x37, 336}, {0x38, 363}, {0xE5, 390}, {0x52, 502}, {0x59, 565}, {0x5A, 592},
           {0x5B, 620}, {0x58, 647}}},
    {173, {{0xE0, 55}, {0xE3, 96}, {0xE2, 130}, {0x2C, 163}, {0xE6, 322}, {0x65, 391}, {0xE4, 425}, {0x50, 474},
           {0x51, 502}, {0x4F, 529}}},
    {224, {{0xA3, 198}, {0xA4, 226}, {0xA5, 253}, {0xA6, 416}, {0xA7, 444}, {0xA8, 471}}},
    };
    return rows;
}

} // namespace

const KeyPositions &fullSizeKeyPositions()
{
    static const KeyPositions positions = [] {
        KeyPositions map;
        for (const KeyRow &row : keyRows()) {
            for (const auto &[code, x] : row.keys)
                map.insert(code, QPoint(x, row.y));
        }
        return map;
    }();
    return positions;
}

namespace {

int squaredTravel(QPoint a, QPoint b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

float travelOfSquared(int squared)
{
    return float(std::sqrt(double(squared))) / TravelUnit;
}

} // namespace

float fingerTravel(QPoint a, QPoint b)
{
    return travelOfSquared(squaredTravel(a, b));
}

float widestTravel(const QList<uchar> &keys, const KeyPositions &positions)
{
    // Each key's place looked up once: every key event of a keyboard with many keys held asked
    // the map for each pair. Held keys are few: their places stay off the heap. The travel grows
    // with the squared distance, so the widest pair is found on whole numbers and measured once.
    QVarLengthArray<QPoint, 16> places;
    places.reserve(keys.size());
    for (uchar key : keys)
        places.append(positions.value(key));
    const QPoint *const first = places.constData();
    const QPoint *const end = first + places.size();
    int widest = 0;
    for (const QPoint *a = first; a != end; ++a) {
        for (const QPoint *b = a + 1; b != end; ++b)
            widest = std::max(widest, squaredTravel(*a, *b));
    }
    return travelOfSquared(widest);
}

} // namespace Keyboard
