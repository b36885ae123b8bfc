#include "app/devicefamilies.h"

#include "devices/drask/drask.h"

void registerDeviceFamilies()
{
    registerDraskFamily();
}
