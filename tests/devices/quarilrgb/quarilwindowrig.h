#pragma once

#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"
#include "tests/kit/testkit.h"

#include <QByteArray>
#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// A window of the Quaril RGB design whose file dialogs and warnings answer from the test.
template <class Window>
class AnsweringQuarilWindow : public AnsweringWindow<Window>
{
public:
    using AnsweringWindow<Window>::AnsweringWindow;
    void showWarning(const QString &title, const QString &text) override { warnings << title + QLatin1Char('|') + text; }
    QStringList warnings;
};

// A keyboard of either edition (Rig: its folder, simulated keyboard and device object) with a
// window on the model's built pack or, with a stub page, on that page in developer mode, beside
// a stand-in for the settings window (Settings).
template <class Rig, class Window, class Settings>
struct QuarilWindowRigOf
{
    template <class... RigArgs>
    explicit QuarilWindowRigOf(const QByteArray &stubPage, const std::function<void(Rig &)> &beforeWindow,
                               RigArgs &&...rigArgs)
        : rig(std::forward<RigArgs>(rigArgs)...)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        const QString page = QString::fromLatin1(rig.device->model()->packKey);
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({page + QStringLiteral(".qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/tolm/") + page + QStringLiteral(".qml"), stubPage);
        }
        if (beforeWindow)
            beforeWindow(rig);
        kelm.resize(1024, 690);
        window = new Window(rig.device->deviceId(), &kelm, rig.device.get());
        rig.device->setWindow(window);
    }
    ~QuarilWindowRigOf() { delete window.data(); }

    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    auto &sim() { return *rig.sim; }
    auto &device() { return *rig.device; }
    auto *profile(int n) const { return rig.profile(n); }
    auto &shell() { return rig.shell; }

    // A mouse click on the middle of a named item (below another one), as the user makes it.
    void clickItem(const QString &name, QObject *below = nullptr)
    {
        auto *item = qobject_cast<QQuickItem *>(PageDriver::findDeep(below ? below : view()->rootObject(), name));
        PageDriver::clickItem(view(), item, name);
    }

    Rig rig;
    Settings kelm;
    QPointer<Window> window;
};
