#pragma once

#include "devices/quarilr7rgb/quarilr7rgbmodels.h"
#include "devices/quarilrgb/quarilrgb.h"

// One connected Quaril R7 RGB keyboard or KAV 2 RGB edition. The second edition of the Quaril
// RGB design: the same transport, command set, profiles, macro memory, on-the-fly recording and
// firmware road, with the edition's own models and LED model check byte.
class QuarilR7RGB : public QuarilRGB
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    explicit QuarilR7RGB(quint32 vidPid, QObject *parent = nullptr);
    // The plug-in reads alone, on any thread; attach() does the rest on the GUI thread.
    QuarilR7RGB(quint32 vidPid, Unattached, QObject *parent = nullptr);

    HIDDeviceUI *createUI(QWidget *parent) override;
};

const QuarilRGBEdition &quarilR7RGBEdition();
// Its rows of the device class table, from its model table.
void registerQuarilR7RGBClassRows();
// Makes the device factory build QuarilR7RGB objects for the edition's device ids.
void registerQuarilR7RGBFamily();
