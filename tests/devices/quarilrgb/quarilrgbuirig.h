#pragma once

#include "quarilrgbrig.h"

#include "quarilwindowrig.h"

#include "devices/quarilrgb/quarilrgbui.h"

#include <QWidget>

// The space bar, in the key tables of the factory layout.
constexpr int SpaceKey = 30;

// Stands in for the settings window: what the device window asks of it.
class QuarilSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    int background = 3;

public slots:
    int getBackground() { return background; }
    QString hintText(QString key)
    {
        return key == QLatin1String("KeyCategory6") || key == QLatin1String("KeyCategoryMedia") ? QStringLiteral("Media keys")
                                                                                               : key;
    }
};

using TestQuarilWindow = AnsweringQuarilWindow<QuarilRGBUI>;

// A keyboard with its device object and a window on the built pack, or, with a stub page, on
// that page in developer mode.
struct QuarilWindowRig : QuarilWindowRigOf<QuarilRig, TestQuarilWindow, QuarilSettingsWindow>
{
    explicit QuarilWindowRig(const QByteArray &stubPage = QByteArray(),
                             const std::function<void(SimQuarilRGB &)> &prepare = {},
                             const std::function<void(QuarilRig &)> &beforeWindow = {})
        : QuarilWindowRigOf(stubPage, beforeWindow, prepare)
    {
    }
    QStringList pageCalls() const { return view()->rootObject()->property("calls").toStringList(); }
    void clearPageCalls() const { view()->rootObject()->setProperty("calls", QStringList()); }
};
