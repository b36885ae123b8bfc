#pragma once

#include <QList>
#include <QMap>
#include <QPoint>

// Where the keys of a full-size keyboard with the nine extra keys 0xA0-0xA8 lie on the
// keyboard picture, and the finger travel between two of them: the geometry of the widest
// spread of keys held at once. x grows to the right, y downward; neighbouring keys of a row lie
// about 27 units apart.
namespace Keyboard {

// Key code (HID usage) to its place.
using KeyPositions = QMap<uchar, QPoint>;

// The 111 keys of the picture.
const KeyPositions &fullSizeKeyPositions();

// The distance between two places in the unit the keyboards keep their spread record in.
float fingerTravel(QPoint a, QPoint b);

// The largest travel between two of the keys, each pair once; a key without a place counts at
// (0, 0). 0 for fewer than two keys.
float widestTravel(const QList<uchar> &keys, const KeyPositions &positions);

} // namespace Keyboard
