#include "app/devicefamilies.h"

#include "devices/drask/drask.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/tolm/tolm.h"

void registerDeviceFamilies()
{
    registerDraskFamily();
    registerTolmFamily();
    registerKorvoRGBFamily();
    registerKorvoRGBQ7Family();
    registerQuarilRGBFamily();
    registerQuarilLiteFamily();
}
