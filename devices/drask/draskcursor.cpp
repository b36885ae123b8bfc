#include "devices/drask/draskcursor.h"

#include "platform/input/desktopinput.h"

#include <QPoint>

void DraskCursorMove::take(bool isY, quint8 b2, quint8 b3)
{
    if (isY && !(b2 & 0x01))
        return;
    (isY ? y : x) = coordinate(b2, b3);
    if (x == INT_MAX || y == INT_MAX)
        return;
    const bool xRelative = x & 1;
    const bool yRelative = y & 1;
    DesktopInput *input = DesktopInput::instance();
    if (xRelative && yRelative)
        input->moveCursorBy((x & ~1) / 2, (y & ~1) / 2);
    else if (!xRelative && !yRelative)
        input->moveCursorTo(QPoint(x / 2, y / 2));
    x = INT_MAX;
    y = INT_MAX;
}
