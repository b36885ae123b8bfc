#pragma once

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quariln5/quariln5.h"
#include "devices/quariln5/quariln5models.h"
#include "framework/macrotolm.h"
#include "sim/quariln5/simquariln5.h"
#include "tests/devices/quarillite/quarilliterig.h"

#include <QRegularExpression>

using QuarilN5Rig = QuarilRig<SimQuarilN5, QuarilN5, 0xB507>;

inline QString n5MacroFolder(const QuarilN5Rig &rig)
{
    // Also while no device object is there.
    return QStringLiteral("Macro/") + QLatin1String(quarilN5Model(0x1B800000u | rig.sim->productId())->modelName);
}

// A definition's 4 bytes as the profile sees them.
inline QByteArray n5Definition(QuarilLiteProfile *p, int key, bool secondLayer = false)
{
    return QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key, nullptr, secondLayer)), 4);
}
