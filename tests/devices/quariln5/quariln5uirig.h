#pragma once

#include "quariln5rig.h"

#include "devices/quariln5/quariln5ui.h"
#include "tests/devices/quarillite/quarilliteuirig.h"

#include <QWidget>

// Stands in for the settings window: what the device window asks of it.
class N5SettingsWindow : public QWidget
{
    Q_OBJECT
public slots:
    int getBackground() { return 2; }
    QString hintText(QString key) { return key; }
};

using TestN5Window = AnsweringWindow<QuarilN5UI>;

// A simulated N5 with a window on the built packs of both editions.
struct N5WindowRig : QuarilWindowRig<QuarilN5Rig, TestN5Window, SimQuarilN5, N5SettingsWindow>
{
    explicit N5WindowRig(quint16 productId = 0xB507, const std::function<void(SimQuarilN5 &)> &prepare = {})
        : QuarilWindowRig({QStringLiteral("quarilQ7.qrs"), QStringLiteral("quarilQ7OEM.qrs")}, productId, prepare)
    {
    }
};
