#pragma once

#include "quarilr7rgbrig.h"

#include "devices/quarilr7rgb/quarilr7rgbui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

// Stands in for the settings window: the background the device window asks of it.
class R7SettingsWindow : public QWidget
{
    Q_OBJECT
public slots:
    int getBackground() { return 3; }
};

// A window whose file dialogs and warnings answer from the test.
class TestR7Window : public AnsweringWindow<QuarilR7RGBUI>
{
public:
    using AnsweringWindow::AnsweringWindow;
    void showWarning(const QString &title, const QString &text) override { warnings << title + QLatin1Char('|') + text; }
    QStringList warnings;
};

// An R7 or KAV 2 keyboard with its device object and the window the device builds, on the
// model's built pack or, with a stub page, on that page in developer mode.
struct R7WindowRig
{
    explicit R7WindowRig(quint16 productId = SimQuarilR7RGB::R7ProductId, const QByteArray &stubPage = QByteArray(),
                         const std::function<void(SimQuarilR7RGB &)> &prepare = {},
                         const std::function<void(R7Rig &)> &beforeWindow = {})
        : rig(productId, prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        const QString page = rig.device->model() ? QString::fromLatin1(rig.device->model()->packKey) : QString();
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({page + QStringLiteral(".qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/tolm/") + page + QStringLiteral(".qml"), stubPage);
        }
        if (beforeWindow)
            beforeWindow(rig);
        kelm.resize(1024, 690);
        window = new TestR7Window(rig.device->deviceId(), &kelm, rig.device.get());
        rig.device->setWindow(window);
    }
    ~R7WindowRig() { delete window.data(); }

    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    SimQuarilR7RGB &sim() { return *rig.sim; }
    QuarilR7RGB &device() { return *rig.device; }
    QuarilRGBProfile *profile(int n) const { return rig.profile(n); }
    QuarilShell &shell() { return rig.shell; }

    R7Rig rig;
    R7SettingsWindow kelm;
    QPointer<TestR7Window> window;
};
