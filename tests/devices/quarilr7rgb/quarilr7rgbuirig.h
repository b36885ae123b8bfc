#pragma once

#include "quarilr7rgbrig.h"

#include "devices/quarilr7rgb/quarilr7rgbui.h"
#include "tests/devices/quarilrgb/quarilwindowrig.h"

#include <QWidget>

// Stands in for the settings window: the background the device window asks of it.
class R7SettingsWindow : public QWidget
{
    Q_OBJECT
public slots:
    int getBackground() { return 3; }
};

using TestR7Window = AnsweringQuarilWindow<QuarilR7RGBUI>;

// An R7 or KAV 2 keyboard with its device object and a window on the model's built pack or, with
// a stub page, on that page in developer mode.
struct R7WindowRig : QuarilWindowRigOf<R7Rig, TestR7Window, R7SettingsWindow>
{
    explicit R7WindowRig(quint16 productId = SimQuarilR7RGB::R7ProductId, const QByteArray &stubPage = QByteArray(),
                         const std::function<void(SimQuarilR7RGB &)> &prepare = {},
                         const std::function<void(R7Rig &)> &beforeWindow = {})
        : QuarilWindowRigOf(stubPage, beforeWindow, productId, prepare)
    {
    }
};
