#pragma once

#include "tolmliterig.h"

#include "devices/tolmlite/tolmliteui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

#include <functional>

// Stands in for the settings window: what the device window asks of it.
class TolmLiteSettingsWindow : public QWidget
{
    Q_OBJECT
public slots:
    int getBackground() { return 3; }
};

// The keyboard with the window the device makes, as the settings window has it made: on the
// built pack, or, with a page of the test's own, on that page in developer mode. A window for
// an id outside the family is made directly.
struct TolmLiteWindowRig
{
    explicit TolmLiteWindowRig(const QByteArray &stubPage = QByteArray(),
                               const std::function<void(TolmLiteRig &)> &prepare = {},
                               quint32 windowId = TolmLiteRig::VidPid)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        if (stubPage.isEmpty()) {
            rig.folder.copyBuilt({QStringLiteral("tolmEssential.qrs")});
        } else {
            rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
            rig.folder.write(QStringLiteral("qml/tolmLite/tolmEssential.qml"), stubPage);
            rig.folder.write(QStringLiteral("qml/tolmLite/.qml"), stubPage);
        }
        if (prepare)
            prepare(rig);
        device = rig.make();
        kelm.resize(1024, 690);
        if (windowId == TolmLiteRig::VidPid)
            window = qobject_cast<TolmLiteUI *>(device->createUI(&kelm));
        else
            window = new TolmLiteUI(windowId, &kelm, device);
    }
    ~TolmLiteWindowRig() { delete window.data(); }

    QStringList calls() const { return window->view()->rootObject()->property("calls").toStringList(); }
    void clearCalls() const { window->view()->rootObject()->setProperty("calls", QStringList()); }
    QObject *find(const char *name) const
    {
        return PageDriver::findDeep(window->view()->rootObject(), QString::fromLatin1(name));
    }
    TolmLiteProfile *current() const { return device->currentProfile(); }

    TolmLiteRig rig;
    AnsweringDialogs dialogs;
    TolmLiteSettingsWindow kelm;
    TolmLite *device = nullptr;
    QPointer<TolmLiteUI> window;
};
