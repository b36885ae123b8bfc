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
#include "framework/profilefilekinds.h"

namespace {

// A model's profile files: its name in the messages, their extension, the design whose layout
// they have.
void addKind(int deviceId, const char *model, const char *extension, const QString &design)
{
    ProfileFileKinds::add({deviceId, QString::fromLatin1(model), QString::fromLatin1(extension), design});
}

} // namespace

void registerDraskClassRows()
{
    // Each model's files are its own (the extension is their only mark of the model).
    for (const DraskModels::Model &m : DraskModels::all())
        addKind(m.deviceId, m.displayName, m.shortName, QStringLiteral("drask:") + QLatin1String(m.shortName));
    HIDDevice::registerClassRows(DeviceFamily::Drask, DraskModels::all(),
                                 [](const DraskModels::Model &m) { return m.productId; });
}

void registerTolmClassRows()
{
    for (const TolmModel &m : tolmModels())
        addKind(m.deviceId, m.displayName, m.shortName, QStringLiteral("tolm"));
    HIDDevice::registerClassRows(DeviceFamily::Tolm, tolmModels(),
                                 [](const TolmModel &m) { return quint32(TolmVendorId) << 16 | m.productId; });
}

void registerTolmLiteClassRows()
{
    for (const TolmLiteModel &m : TolmLiteModels)
        addKind(m.deviceId, m.displayName, m.shortName, QStringLiteral("tolmlite"));
    HIDDevice::registerClassRows(DeviceFamily::TolmLite, TolmLiteModels,
                                 [](const TolmLiteModel &m) { return tolmLiteVidPid(m); });
}

void registerKorvoRGBClassRows()
{
    for (const KorvoRGBModel &m : KorvoRGBModels)
        addKind(m.deviceId, m.displayName, m.shortName, QStringLiteral("korvorgb"));
    HIDDevice::registerClassRows(DeviceFamily::KorvoRGB, KorvoRGBModels,
                                 [](const KorvoRGBModel &m) { return m.productId; });
}

void registerKorvoRGBQ7ClassRows()
{
    for (const KorvoQ7Model &m : KorvoQ7Models)
        addKind(m.deviceId, m.displayName, m.shortName, QStringLiteral("korvoq7"));
    HIDDevice::registerClassRows(DeviceFamily::KorvoRGBQ7, KorvoQ7Models,
                                 [](const KorvoQ7Model &m) { return m.productId; });
}

void registerQuarilRGBClassRows()
{
    for (const QuarilRGBModel &m : QuarilRGBModels)
        addKind(m.deviceId, m.displayName, m.profileExtension, QStringLiteral("quarilrgb"));
    HIDDevice::registerClassRows(DeviceFamily::QuarilRGB, QuarilRGBModels,
                                 [](const QuarilRGBModel &m) { return quint32(QuarilRGBVendorId) << 16 | m.productId; });
}

void registerQuarilR7RGBClassRows()
{
    // The R7 RGB is an edition of the Quaril RGB: its files have the same layout.
    for (const QuarilRGBModel &m : QuarilR7RGBModels)
        addKind(m.deviceId, m.displayName, m.profileExtension, QStringLiteral("quarilrgb"));
    HIDDevice::registerClassRows(DeviceFamily::QuarilR7RGB, QuarilR7RGBModels, [](const QuarilRGBModel &m) {
        return quint32(QuarilRGBVendorId) << 16 | m.productId;
    });
}

void registerVellinLiteClassRows()
{
    // Named as the device list names it: its display name is the settings' raw one.
    for (const VellinLiteModels::Model &m : VellinLiteModels::all())
        addKind(m.deviceId, m.tableName, m.shortName, QStringLiteral("vellinlite"));
    HIDDevice::registerClassRows(DeviceFamily::VellinLite, VellinLiteModels::all(),
                                 [](const VellinLiteModels::Model &m) { return m.productId; });
}

void registerQuarilLiteClassRows()
{
    for (const QuarilLiteModel &m : QuarilLiteModels)
        addKind(m.deviceId, m.displayName, m.profileExtension, QStringLiteral("quarillite"));
    HIDDevice::registerClassRows(DeviceFamily::QuarilLite, QuarilLiteModels,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}

void registerQuarilN5ClassRows()
{
    // The N5 is an edition of the Quaril Lite: one file layout for both.
    for (const QuarilLiteModel &m : QuarilN5Models)
        addKind(m.deviceId, m.displayName, m.profileExtension, QStringLiteral("quarillite"));
    HIDDevice::registerClassRows(DeviceFamily::QuarilN5, QuarilN5Models,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}
