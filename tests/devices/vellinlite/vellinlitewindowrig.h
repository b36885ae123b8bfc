#pragma once

#include "vellinliterig.h"

#include "devices/vellinlite/vellinliteui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"

#include <QFile>
#include <QPointer>
#include <QResource>
#include <QWidget>

// A Vellin Lite window on the simulated mouse, made by the device's createUI with the built
// pack in the program folder, inside a stand-in for the settings window.
struct VellinWindowRig
{
    explicit VellinWindowRig(const std::function<void(SimVellinLite &)> &prepare = {},
                             const std::function<void(VellinRig &)> &beforeWindow = {})
        : rig(prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        QFile pack(builtProgramFolder() + QStringLiteral("/vellinlite.qrs"));
        if (pack.open(QIODevice::ReadOnly))
            rig.folder.write(QStringLiteral("vellinlite.qrs"), pack.readAll());
        if (beforeWindow)
            beforeWindow(rig);
        kelm = new QWidget;
        kelm->resize(1024, 690);
        window = qobject_cast<VellinLiteUI *>(rig.device->createUI(kelm));
    }
    ~VellinWindowRig() { delete kelm.data(); }
    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    SimVellinLite &sim() { return *rig.sim; }
    // What the recording page (recordingPage before the window) was asked.
    QStringList pageLog() const { return view()->objectProperty(QString(), "log").toStringList(); }
    static void recordingPage(VellinRig &r) { writeRecordingPage(r.folder, QStringLiteral("vellinlite")); }
    QByteArray simKey(int profile, int key) { return sim().profile(profile).keys.mid(4 * key, 4); }

    VellinRig rig;
    QPointer<QWidget> kelm;
    QPointer<VellinLiteUI> window;
};
