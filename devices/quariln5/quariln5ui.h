#pragma once

#include "devices/quarillite/quarilliteui.h"

// The window of the Quaril N5 keyboard and its KAV edition: the Quaril Lite window on the
// "quarilQ7" or "quarilQ7OEM" page, with the N5's names in its questions and its own skin.
class QuarilN5UI : public QuarilLiteUI
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    QuarilN5UI(quint32 vidPid, QWidget *parent, HIDDevice *device);

private:
    static WindowModel n5WindowModel(quint32 vidPid);
};
