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
}

QMap<int, FamilyModel> familyModels()
{
    QMap<int, FamilyModel> models;
    for (const DraskModels::Model &m : DraskModels::all())
        models.insert(m.deviceId, {m.productId, DraskModels::text(m.displayName)});
    for (const TolmModel &m : tolmModels())
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName)});
    for (const TolmLiteModel &m : TolmLiteModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName)});
    for (const KorvoRGBModel &m : KorvoRGBModels)
        models.insert(m.deviceId, {m.productId, korvoText(m.displayName)});
    for (const KorvoQ7Model &m : KorvoQ7Models)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.tableName)});
    for (const QuarilRGBModel &m : QuarilRGBModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.modelName)});
    for (const QuarilRGBModel &m : QuarilR7RGBModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName)});
    for (const VellinLiteModels::Model &m : VellinLiteModels::all())
        models.insert(m.deviceId, {m.productId, VellinLiteModels::text(m.tableName)});
    for (const QuarilLiteModel &m : QuarilLiteModels)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName)});
    for (const QuarilLiteModel &m : QuarilN5Models)
        models.insert(m.deviceId, {m.productId, QString::fromLatin1(m.displayName)});
    return models;
}
