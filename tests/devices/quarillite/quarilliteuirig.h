#pragma once

#include "quarilliterig.h"

#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarilliteui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

// Stands in for the settings window: what the device window asks of it.
class LiteSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    int background = 2;

public slots:
    int getBackground() { return background; }
    QString hintText(QString key) { return key; }
};

using TestLiteWindow = AnsweringWindow<QuarilLiteUI>;

// The LED bytes (mode, option, option 2) the keyboard holds for profile p.
inline QByteArray ledOf(SimQuarilLite &sim, int p)
{
    const auto &led = sim.profile(p).led;
    return QByteArray(reinterpret_cast<const char *>(led.data()), int(led.size()));
}

// A simulated keyboard of the Lite's design as delivered, its device object and a window on the
// built packs of its editions; Kelm stands in for the settings window.
template <typename Rig, typename Window, typename Sim, typename Kelm>
struct QuarilWindowRig
{
    QuarilWindowRig(const QStringList &packs, quint16 productId, const std::function<void(Sim &)> &prepare)
        : rig(productId, prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        rig.folder.copyBuilt(packs);
        kelm.resize(1024, 690);
        window = new Window(rig.device->deviceId(), &kelm, rig.device.get());
    }
    ~QuarilWindowRig() { delete window.data(); }

    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    Sim &sim() { return *rig.sim; }
    auto &device() { return *rig.device; }
    QuarilLiteProfile *profile(int n) const { return rig.profile(n); }

    Rig rig;
    Kelm kelm;
    QPointer<Window> window;
};

// A simulated Quaril Lite on the built pack of its edition.
struct LiteWindowRig : QuarilWindowRig<QuarilLiteRig, TestLiteWindow, SimQuarilLite, LiteSettingsWindow>
{
    explicit LiteWindowRig(quint16 productId = 0xB40E, const std::function<void(SimQuarilLite &)> &prepare = {})
        : QuarilWindowRig({QStringLiteral("quarillite.qrs"), QStringLiteral("quarilliteOEM.qrs")}, productId, prepare)
    {
    }
};
