#pragma once

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quariln5/quariln5.h"
#include "devices/quariln5/quariln5models.h"
#include "framework/macrotolm.h"
#include "sim/quariln5/simquariln5.h"
#include "tests/devices/quarillite/quarilliterig.h"

#include <QRegularExpression>

// The main window's side for the N5: the on-the-fly question is answered as the test says
// (Cancel unless told), and the titles asked are kept.
class QuarilN5Shell : public QuarilLiteShell
{
public:
    int showTitledMessage(const QString &title, int type, const QString &text, const QString &b0, const QString &b1,
                          const QString &b2, int) override
    {
        questions << QStringLiteral("%1|%2|%3").arg(title).arg(type).arg(text);
        Q_UNUSED(b0)
        Q_UNUSED(b1)
        Q_UNUSED(b2)
        return answer ? answer() : 2;
    }

    QStringList questions;
    std::function<int()> answer;
};

using QuarilN5Rig = QuarilRig<SimQuarilN5, QuarilN5, 0xB507, QuarilN5Shell>;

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

// Fn, then the recording key: what the keyboard reports for the on-the-fly combination, and the
// two keys let go.
inline void sendOtfCombination(SimQuarilN5 &sim, quint8 fnRow = 9)
{
    sim.sendMatrixRow(fnRow, 0xFB);
    sim.sendMatrixRow(10, 0xBF);
    sim.sendMatrixRow(10, 0xFF);
    sim.sendMatrixRow(fnRow, 0xFF);
}
