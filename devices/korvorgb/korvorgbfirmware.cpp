// The firmware update on the shared road: the mouse's own steps are its updater, the export of
// every profile as the backup, and the forced update's hand-over of the mouse to the updater.
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/hiddeviceui.h"

class KorvoRGB::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(KorvoRGB &device) : d(device) {}

protected:
    QString deviceName() const override { return d.displayName(); }
    QString updaterFolder() const override { return d.updaterFolder(); }
    QString updaterName(const QString &) const override
    {
        return d.modelRow ? korvoText(d.modelRow->updater) : QString();
    }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override
    {
        for (KorvoRGBProfile *p : std::as_const(d.profileList)) {
            if (!saveBackup(d.backupPath(p->index() + 1), [p](const QString &file) { return p->exportToFile(file); }))
                return false;
        }
        return true;
    }

private:
    KorvoRGB &d;
};

void KorvoRGB::updateFirmware(QString filePath)
{
    // The forced update hands the mouse to the updater, but only to one that runs.
    if (FirmwareSteps(*this).fromArchive(filePath) && window && window->property("forcedUpdate").toBool())
        DeviceShell::instance()->closeDevice(modelRow ? modelRow->deviceId : -1);
}

bool KorvoRGB::startUnpackedUpdater()
{
    return modelRow && FirmwareSteps(*this).fromUnpacked(korvoText(modelRow->updater));
}
