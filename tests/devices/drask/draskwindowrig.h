#pragma once

#include "draskrig.h"

#include "devices/drask/draskui.h"
#include "framework/qmlview.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/profiledialogs.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QResource>
#include <QWidget>

#include <functional>

// A Drask window on a simulated mouse, with a stand-in for the settings window.

inline bool copyPack(const TempProgramFolder &folder, const QString &key)
{
    QFile f(builtProgramFolder() + QLatin1Char('/') + key + QStringLiteral(".qrs"));
    return f.open(QIODevice::ReadOnly) && folder.write(key + QStringLiteral(".qrs"), f.readAll());
}


// Stands in for the settings window: what the device window asks of it.
class FakeKelm : public QWidget
{
    Q_OBJECT
public:
    int background = 3;
    QStringList hintKeys;

public slots:
    int getBackground() { return background; }
    QString hintText(QString key)
    {
        hintKeys << key;
        return key == QLatin1String("hintDpi") ? QStringLiteral("Pick a DPI stage") : key;
    }
};

// A window whose file dialogs answer from the test.
using TestWindow = AnsweringWindow<DraskUI>;

// A mouse with its device object and a window on the model's built pack (or on a page of the
// test's own in developer mode).
struct WindowRig
{
    explicit WindowRig(quint16 productId, const std::function<void(DraskRig &)> &beforeWindow = {},
                       const std::function<void(SimDrask &)> &prepare = {})
        : rig(productId, prepare)
    {
        // The pages' shared components come from the basic pack, as in the program.
        static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
        Q_UNUSED(basicPack);
        copyPack(rig.folder, DraskUI::qmlKeyOf(productId));
        if (beforeWindow)
            beforeWindow(rig);
        kelm.resize(1024, 690);
        window = new TestWindow(productId, &kelm, rig.device.get());
        // As the device's own createUI does: the device reaches its window.
        rig.device->setWindow(window);
    }
    ~WindowRig()
    {
        delete window.data();
    }
    QmlView *view() const { return window->view(); }
    QObject *find(const char *name) const
    {
        QObject *found = PageDriver::findDeep(view()->rootObject(), QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    SimDrask &sim() { return *rig.sim; }

    DraskRig rig;
    FakeKelm kelm;
    QPointer<TestWindow> window;
};

// A key's four definition bytes in a profile of the simulated mouse.
inline QByteArray simKey(SimDrask &sim, int profile, int key)
{
    return sim.profile(profile).keys.mid(4 * key, 4);
}
