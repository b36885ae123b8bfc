#pragma once

#include "quarilrgbrig.h"

#include "devices/quarilrgb/quarilrgbui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

// The space bar, in the key tables of the factory layout.
constexpr int SpaceKey = 30;

// A Quaril RGB window on a simulated keyboard, with a stand-in for the settings window.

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

// A window whose file dialogs and warnings answer from the test.
class TestQuarilWindow : public AnsweringWindow<QuarilRGBUI>
{
public:
    using AnsweringWindow::AnsweringWindow;
    void showWarning(const QString &title, const QString &text) override { warnings << title + QLatin1Char('|') + text; }
    QStringList warnings;
};

// A keyboard with its device object and a window on the built pack, or, with a stub page, on
// that page in developer mode.
struct QuarilWindowRig
{
    explicit QuarilWindowRig(const QByteArray &stubPage = QByteArray(),
                             const std::function<void(SimQuarilRGB &)> &prepare = {},
                             const std::function<void(QuarilRig &)> &beforeWindow = {})
        : rig(prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({QStringLiteral("quarilRGB.qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/tolm/quarilRGB.qml"), stubPage);
        }
        if (beforeWindow)
            beforeWindow(rig);
        kelm.resize(1024, 690);
        window = new TestQuarilWindow(rig.device->deviceId(), &kelm, rig.device.get());
        rig.device->setWindow(window);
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
    SimQuarilRGB &sim() { return *rig.sim; }
    QuarilRGB &device() { return *rig.device; }
    QuarilRGBProfile *profile(int n) const { return rig.profile(n); }
    QuarilShell &shell() { return rig.shell; }
    QStringList pageCalls() const { return view()->rootObject()->property("calls").toStringList(); }
    void clearPageCalls() const { view()->rootObject()->setProperty("calls", QStringList()); }

    QuarilRig rig;
    QuarilSettingsWindow kelm;
    QPointer<TestQuarilWindow> window;
};
