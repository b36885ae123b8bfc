#include "app/headsetstandins.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeadset, "kelm.headset")

namespace {
CM108AH *ahObject = nullptr;
CM108B *bObject = nullptr;
}

CM108AH *CM108AH::instance()
{
    if (!ahObject)
        ahObject = new CM108AH;
    return ahObject;
}

CM108AH::~CM108AH()
{
    if (ahObject == this)
        ahObject = nullptr;
}

void CM108AH::init()
{
    qCInfo(lcHeadset) << "CM108AH effects are not available";
}

CM108B *CM108B::instance()
{
    if (!bObject)
        bObject = new CM108B;
    return bObject;
}

CM108B::~CM108B()
{
    if (bObject == this)
        bObject = nullptr;
}

void CM108B::init()
{
    qCInfo(lcHeadset) << "CM108B effects are not available";
}

void CM108B::installDriver(QString kitFileName)
{
    qCInfo(lcHeadset) << "no driver kit to install on this system:" << kitFileName;
}

void CM108B::slot_Online_Load_Update()
{
    qCInfo(lcHeadset) << "no driver download on this system";
}
