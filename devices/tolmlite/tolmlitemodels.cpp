#include "devices/tolmlite/tolmlitemodels.h"

const TolmLiteModel *tolmLiteModelOf(quint32 vidPid)
{
    for (const TolmLiteModel &m : TolmLiteModels) {
        if (tolmLiteVidPid(m) == vidPid)
            return &m;
    }
    return nullptr;
}
