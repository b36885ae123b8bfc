#include "app/devicefamilies.h"

#include "devices/drask/drask.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarilr7rgb/quarilr7rgb.h"
#include "devices/quariln5/quariln5.h"
#include "devices/quariln5/quariln5models.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/tolm/tolm.h"
#include "devices/tolmlite/tolmlite.h"
#include "devices/vellinlite/vellinlite.h"
#include "framework/hiddevice.h"

#include <QLoggingCategory>

#include <QMutex>

#include <dlfcn.h>

#ifndef KELM_FAMILIES_LINKED
Q_LOGGING_CATEGORY(lcFamilies, "kelm.families")

namespace {

using Construct = HIDDevice *(*)(quint32 argument);

// A family's library and the constructor it exports (extern "C", beside its registerFamily).
struct FamilyLibrary
{
    DeviceFamily family;
    const char *library;
    const char *constructor;
    Construct construct; // once loaded
    Construct constructUnattached = nullptr;
};

FamilyLibrary familyLibraries[] = {
    {DeviceFamily::Drask, "libkelm_drask.so", "kelmConstructDrask", nullptr},
    {DeviceFamily::Tolm, "libkelm_tolm.so", "kelmConstructTolm", nullptr},
    {DeviceFamily::TolmLite, "libkelm_tolmlite.so", "kelmConstructTolmLite", nullptr},
    {DeviceFamily::KorvoRGB, "libkelm_korvorgb.so", "kelmConstructKorvoRGB", nullptr},
    {DeviceFamily::KorvoRGBQ7, "libkelm_korvoq7.so", "kelmConstructKorvoRGBQ7", nullptr},
    {DeviceFamily::QuarilRGB, "libkelm_quarilrgb.so", "kelmConstructQuarilRGB", nullptr},
    {DeviceFamily::QuarilR7RGB, "libkelm_quarilr7rgb.so", "kelmConstructQuarilR7RGB", nullptr},
    {DeviceFamily::VellinLite, "libkelm_vellinlite.so", "kelmConstructVellinLite", nullptr},
    {DeviceFamily::QuarilLite, "libkelm_quarillite.so", "kelmConstructQuarilLite", nullptr},
    {DeviceFamily::QuarilN5, "libkelm_quariln5.so", "kelmConstructQuarilN5", nullptr},
};

// A family's code (its device, window and their libraries, about 0.3 MB each) is loaded when
// its first device is constructed, not at start: most machines have one or two of them. The
// library lies beside this one (the run path finds it in the build tree and the install).
// A family that makes its device in two steps also exports "<constructor>Unattached"; the
// first step may be asked for on a thread of its own.
QMutex loading;
Construct loaded(FamilyLibrary *family, bool unattached)
{
    QMutexLocker lock(&loading);
    if (!family->construct) {
        void *library = dlopen(family->library, RTLD_NOW | RTLD_GLOBAL);
        if (library) {
            family->construct = reinterpret_cast<Construct>(dlsym(library, family->constructor));
            family->constructUnattached = reinterpret_cast<Construct>(
                dlsym(library, (QByteArray(family->constructor) + "Unattached").constData()));
        }
        if (!family->construct) {
            qCWarning(lcFamilies) << "cannot load the device family" << family->library << dlerror();
            return nullptr;
        }
    }
    return unattached ? family->constructUnattached : family->construct;
}

HIDDevice::Constructor constructorOnFirstUse(FamilyLibrary *family, bool unattached)
{
    return [family, unattached](quint32 argument) -> HIDDevice * {
        const Construct construct = loaded(family, unattached);
        return construct ? construct(argument) : nullptr;
    };
}

} // namespace
#endif

void registerDeviceClassRows()
{
    registerDraskClassRows();
    registerTolmClassRows();
    registerTolmLiteClassRows();
    registerKorvoRGBClassRows();
    registerKorvoRGBQ7ClassRows();
    registerQuarilRGBClassRows();
    registerQuarilR7RGBClassRows();
    registerVellinLiteClassRows();
    registerQuarilLiteClassRows();
    registerQuarilN5ClassRows();
}

void registerDeviceFamilies()
{
#ifdef KELM_FAMILIES_LINKED
    registerDraskFamily();
    registerTolmFamily();
    registerTolmLiteFamily();
    registerKorvoRGBFamily();
    registerKorvoRGBQ7Family();
    registerQuarilRGBFamily();
    registerQuarilR7RGBFamily();
    registerVellinLiteFamily();
    registerQuarilLiteFamily();
    registerQuarilN5Family();
#else
    registerDeviceClassRows();
    for (FamilyLibrary &family : familyLibraries) {
        HIDDevice::registerFamily(family.family, constructorOnFirstUse(&family, false));
        HIDDevice::registerUnattachedConstructor(family.family, constructorOnFirstUse(&family, true));
    }
#endif
}

QMap<int, FamilyModel> familyModels()
{
    QMap<int, FamilyModel> models;
    for (const DraskModels::Model &m : DraskModels::all())
        models.insert(m.deviceId, {m.productId, DraskModels::text(m.displayName), QString::fromLatin1(m.packKey)});
    for (const TolmModel &m : tolmModels())
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName), QString::fromLatin1(m.packKey)});
    for (const TolmLiteModel &m : TolmLiteModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName), QString::fromLatin1(m.packKey)});
    for (const KorvoRGBModel &m : KorvoRGBModels)
        models.insert(m.deviceId, {m.productId, korvoText(m.displayName), QString::fromLatin1(m.packKey)});
    for (const KorvoQ7Model &m : KorvoQ7Models)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.tableName), QString::fromLatin1(m.packKey)});
    for (const QuarilRGBModel &m : QuarilRGBModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.modelName), QString::fromLatin1(m.packKey)});
    for (const QuarilRGBModel &m : QuarilR7RGBModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName), QString::fromLatin1(m.packKey)});
    for (const VellinLiteModels::Model &m : VellinLiteModels::all())
        models.insert(m.deviceId, {m.productId, VellinLiteModels::text(m.tableName), QString::fromLatin1(m.packKey)});
    for (const QuarilLiteModel &m : QuarilLiteModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName), QString::fromLatin1(m.packKey)});
    for (const QuarilLiteModel &m : QuarilN5Models)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName), QString::fromLatin1(m.packKey)});
    return models;
}
