#pragma once

#include "tolmrig.h"

#include "devices/tolm/tolmui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

#include <functional>
#include <utility>

// A Tolm window on a simulated keyboard, with stand-ins for the settings and the main window.

// What the window asks of the main window: the message box with the test's answers, links,
// firmware versions and hot keys.
class WindowShell : public DeviceShell
{
public:
    WindowShell() { DeviceShell::install(this); }
    ~WindowShell() override { DeviceShell::install(nullptr); }

    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int gotoUrl) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(type).arg(text, b0, b1, b2).arg(gotoUrl);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    bool isBoxShown() override { return boxShown; }
    QString takeFirmwareVersion(int deviceType) override
    {
        calls << QStringLiteral("takeFirmwareVersion %1").arg(deviceType);
        return std::exchange(onlineFirmware, QString());
    }
    void downloadFirmware(int deviceType) override { calls << QStringLiteral("download %1").arg(deviceType); }
    void openUrl(const QString &url) override { calls << QStringLiteral("url ") + url; }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts on"); }
    void clearGlobalShortcuts() override { calls << QStringLiteral("shortcuts off"); }

    QStringList messages;
    QStringList calls;
    QList<int> answers;
    QString onlineFirmware;
    bool boxShown = false;
};

// Stands in for the settings window: what the device window asks of it.
class FakeSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    int background = 2;
    QList<int> closed;

public slots:
    int getBackground() { return background; }
    QString hintText(QString key) { return key == QLatin1String("KeyCategory6") ? QStringLiteral("Media keys") : key; }
    void closeDevice(int did) { closed << did; }
};

// A window whose profile dialogs and warning answer from the test.
class TestTolmWindow : public AnsweringWindow<TolmUI>
{
public:
    using AnsweringWindow::AnsweringWindow;
    void showWarning(const QString &text, const QString &caption) override { warnings << caption + QLatin1Char('|') + text; }
    QStringList warnings;
};

// A keyboard with its device object and a window on the built pack, or, with a stub page, on
// that page in developer mode.
struct TolmWindowRig
{
    explicit TolmWindowRig(const QByteArray &stubPage = QByteArray(), quint16 productId = 0xB409,
                           const std::function<void(SimTolm &)> &prepare = {}, quint32 windowId = 0)
        : rig(productId, prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({QStringLiteral("tolm.qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/tolm/tolm.qml"), stubPage);
        }
        kelm.resize(1024, 690);
        window = new TestTolmWindow(windowId ? windowId : rig.device->deviceId(), &kelm, rig.device.get());
    }
    ~TolmWindowRig() { delete window.data(); }

    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    SimTolm &sim() { return *rig.sim; }
    TolmProfile *profile(int n) const { return rig.profile(n); }

    TolmRig rig;
    WindowShell shell;
    FakeSettingsWindow kelm;
    QPointer<TestTolmWindow> window;
};
