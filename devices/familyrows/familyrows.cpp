// The class rows of each family: only model tables and the class table, nothing that would
// load a family's own code.
#include "devices/drask/draskmodels.h"
#include "devices/korvoq7/korvoq7models.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "devices/quarillite/quarillitemodels.h"
#include "devices/quariln5/quariln5models.h"
#include "devices/quarilr7rgb/quarilr7rgbmodels.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "devices/tolm/tolmmodels.h"
#include "devices/tolmlite/tolmlitemodels.h"
#include "devices/vellinlite/vellinlitemodels.h"
#include "framework/hiddevice.h"

void registerDraskClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::Drask, DraskModels::all(),
                                 [](const DraskModels::Model &m) { return m.productId; });
}

void registerTolmClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::Tolm, tolmModels(),
                                 [](const TolmModel &m) { return quint32(TolmVendorId) << 16 | m.productId; });
}

void registerTolmLiteClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::TolmLite, TolmLiteModels,
                                 [](const TolmLiteModel &m) { return tolmLiteVidPid(m); });
}

void registerKorvoRGBClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::KorvoRGB, KorvoRGBModels,
                                 [](const KorvoRGBModel &m) { return m.productId; });
}

void registerKorvoRGBQ7ClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::KorvoRGBQ7, KorvoQ7Models,
                                 [](const KorvoQ7Model &m) { return m.productId; });
}

void registerQuarilRGBClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilRGB, QuarilRGBModels,
                                 [](const QuarilRGBModel &m) { return quint32(QuarilRGBVendorId) << 16 | m.productId; });
}

void registerQuarilR7RGBClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilR7RGB, QuarilR7RGBModels, [](const QuarilRGBModel &m) {
        return quint32(QuarilRGBVendorId) << 16 | m.productId;
    });
}

void registerVellinLiteClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::VellinLite, VellinLiteModels::all(),
                                 [](const VellinLiteModels::Model &m) { return m.productId; });
}

void registerQuarilLiteClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilLite, QuarilLiteModels,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}

void registerQuarilN5ClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilN5, QuarilN5Models,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}
