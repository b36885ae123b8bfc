#include "app/devicefamilies.h"

void registerDeviceFamilies()
{
}
