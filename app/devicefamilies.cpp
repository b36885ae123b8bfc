#include "app/devicefamilies.h"

#include "devices/drask/drask.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/tolm/tolm.h"

void registerDeviceFamilies()
{
    registerDraskFamily();
    registerTolmFamily();
    registerQuarilRGBFamily();
}
