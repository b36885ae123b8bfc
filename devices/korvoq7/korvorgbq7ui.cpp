#include "devices/korvoq7/korvorgbq7ui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "libs/korvoq7/ketrel.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "platform/hid/hidbus.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

const QString LightingPage = QStringLiteral("pageMouseLuminance");

} // namespace

KorvoRGBQ7UI::KorvoRGBQ7UI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : MousePageWindow(parent, dev), pid(productId)
{
    KorvoRGBQ7 *d = korvo();
    const KorvoQ7Model *row = korvoQ7Model(productId);
    const KorvoQ7Model &model = row ? *row : KorvoQ7Models[0];
    qrs = QString::fromLatin1(model.packKey);
    skinPath = ProgramFolder::path() + QString::fromLatin1(model.skinFolder);
    setGeometry(0, 0, 1024, 690);
    definitionMap = initKeyDefinitionMap();

    PageSetup setup;
    setup.packFolder = QStringLiteral("drask");
    setup.packKey = qrs;
    if (d) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profilePath(), d->shortName(), true};
    }
    setup.translationContext = "KorvoRGBQ7UI";
    buildPage(setup);

    loadPages();
    if (qmlView->findObject(QStringLiteral("pageMouseFunction"))) {
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
        qmlView->setObjectProperty(QStringLiteral("pageMouseFunction"), "visible", true);
    } else {
        qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    }
    if (QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);
    // Blocks that did not read leave the page on a copy the mouse never gave.
    if (d && d->library() && !d->library()->blocksLoaded())
        QTimer::singleShot(0, this, [this] {
            if (KorvoRGBQ7 *k = korvo())
                VersionCheck::tellDisconnected(this, k->displayName());
        });
}

KorvoRGBQ7UI::~KorvoRGBQ7UI()
{
    if (KorvoRGBQ7 *d = korvo())
        d->windowClosed(this);
    delete qmlView;
    qmlView = nullptr;
}

// Keys that play a renamed or removed macro follow it.
void KorvoRGBQ7UI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (KorvoRGBQ7 *k = korvo(); k && kind == FilePanes::MacroFile)
        k->renameMacroFile(from, to);
}

void KorvoRGBQ7UI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (KorvoRGBQ7 *k = korvo(); k && kind == FilePanes::MacroFile)
        k->resetKeysUsingMacro(path);
}

void KorvoRGBQ7UI::loadPages()
{
    sendProfileNames();
    if (KorvoRGBQ7 *d = korvo()) {
        const QVariantList current{d->currentProfileIndex()};
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", current);
        qmlView->call(QStringLiteral("menu2"), "setCurrentProfile", current);
    }
    qmlView->call(LightingPage, "load_SomeGarbage_Korvo");
    // The lighting page reads the mouse only when told, also while hidden.
    qmlView->call(LightingPage, "loadLogo");
    KorvoRGBQ7Profile *p = currentProfile();
    qmlView->call(LightingPage, "loadLightSwitch", {p && p->cachedLedPower(), p && p->cachedDPIsLedPower()});
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", isMacroModified());
}

void KorvoRGBQ7UI::followDevice()
{
    if (!korvo())
        return;
    loadPages();
    // The menu skips a profile it shows already: its pages read again all the same.
    refreshProfileMenu();
    if (qmlView->findObject(QStringLiteral("pageMouseFunction")))
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
}

void KorvoRGBQ7UI::deviceGone()
{
    device = nullptr;
}

KorvoRGBQ7 *KorvoRGBQ7UI::korvo() const
{
    return qobject_cast<KorvoRGBQ7 *>(device.data());
}

KorvoRGBQ7Profile *KorvoRGBQ7UI::currentProfile() const
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->currentProfile() : nullptr;
}

KorvoRGBQ7Profile *KorvoRGBQ7UI::profileAt(int profileNo) const
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->profileAt(profileNo) : nullptr;
}

int KorvoRGBQ7UI::deviceType()
{
    const KorvoQ7Model *model = korvoQ7Model(korvo() ? korvo()->productId() : pid);
    return model ? model->deviceId : -1;
}

QVariantMap KorvoRGBQ7UI::pageFacts() const
{
    KorvoRGBQ7 *d = korvo();
    const KorvoQ7Model *row = korvoQ7Model(d ? d->productId() : pid);
    QVariantList values;
    if (row) {
        for (uint dpi : korvoQ7DpiValues(*row))
            values.append(dpi);
    }
    return {{QStringLiteral("displayName"), d ? d->displayName() : QString()},
            {QStringLiteral("profileCount"), row ? row->profiles : 0},
            {QStringLiteral("dpiStageCount"), row ? row->dpiStages : 0},
            {QStringLiteral("dpiValues"), values}};
}

// --- calls of the device ---

void KorvoRGBQ7UI::saveLedColor()
{
    qmlView->call(LightingPage, "saveLedColor");
}

void KorvoRGBQ7UI::onKeyPress(int key)
{
    qmlView->call(LightingPage, "onKeyPress", {key});
}

void KorvoRGBQ7UI::reloadLogo()
{
    qmlView->call(LightingPage, "loadLogo");
}

void KorvoRGBQ7UI::refreshLightSwitches(bool ledOn, bool dpiLedOn)
{
    qmlView->call(LightingPage, "loadLightSwitch", {ledOn, dpiLedOn});
}

// --- versions and updates ---

void KorvoRGBQ7UI::updateFW()
{
    DraskFirmwareCheck::updateFW(this);
}

void KorvoRGBQ7UI::autoCheckFWVersion()
{
    if (KorvoRGBQ7 *d = korvo())
        DraskFirmwareCheck::autoCheckFWVersion(this, d->displayName());
}

void KorvoRGBQ7UI::autoCheckQrsVersion()
{
    startPackCheck(korvo() ? korvo()->displayName() : QString());
}

void KorvoRGBQ7UI::updateQrs()
{
    DeviceShell::instance()->downloadQrs(deviceType());
}

// --- pointer and DPI, all on the current profile ---

uint KorvoRGBQ7UI::getDPILevel()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->dpiStage()) : 0;
}

void KorvoRGBQ7UI::setDPILevel(uint level)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIStage(uchar(level));
    tellRefused(failed, tr("The mouse did not take the DPI stage; it keeps the one it had."));
}

uint KorvoRGBQ7UI::getDPILevelValue(uint level)
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? p->dpiValue(level) : 0;
}

void KorvoRGBQ7UI::setDPILevelValue(uint level, uint dpiValue)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIValue(level, dpiValue);
    tellRefused(failed, tr("The mouse did not take the DPI setting; it keeps the one it had."));
}

// --- lighting and DPI LEDs ---

QVariantList KorvoRGBQ7UI::getLedModel()
{
    KorvoRGBQ7Profile *p = currentProfile();
    if (!p)
        return {0, 0, 0, 0};
    const std::array<uchar, 4> m = p->ledModel();
    return {int(m[0]), int(m[2]), int(m[1]), m[3] ? 1 : 0};
}

int KorvoRGBQ7UI::failedWrites() const
{
    return korvo() ? korvo()->failedWrites() : 0;
}

bool KorvoRGBQ7UI::tellRefused(int failedBefore, const QString &text)
{
    const bool taken = failedWrites() == failedBefore;
    return tellUnlessTaken(taken, korvo() ? korvo()->refusalWords(text) : text);
}

QString KorvoRGBQ7UI::lightingRefused()
{
    return tr("The mouse did not take the lighting change; the lighting stays as the mouse has it.");
}

void KorvoRGBQ7UI::tellLightingRefused(int failedBefore)
{
    tellUnlessTaken(failedWrites() == failedBefore, lightingRefused());
}

void KorvoRGBQ7UI::setLedModel(uchar effect, uchar light, uchar speed, bool option_flag)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedModel(quint32(effect) | quint32(speed) << 8 | quint32(light) << 16 | quint32(option_flag) << 24);
    tellLightingRefused(failed);
}

QVariantList KorvoRGBQ7UI::getLedColor(uchar led_index)
{
    KorvoRGBQ7Profile *p = currentProfile();
    if (!p || led_index > 6)
        return {0, 0, 0};
    const std::array<uchar, 3> c = p->ledColor(led_index);
    return {int(c[0]), int(c[1]), int(c[2])};
}

void KorvoRGBQ7UI::setLedColor(uchar led_index, uchar r, uchar g, uchar b, bool)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedColor(led_index, quint32(r) | quint32(g) << 8 | quint32(b) << 16);
    tellLightingRefused(failed);
}

void KorvoRGBQ7UI::setLedColor(uchar led_index, uchar r, uchar g, uchar b)
{
    setLedColor(led_index, r, g, b, false);
}

QVariantList KorvoRGBQ7UI::getLedColorSequence()
{
    QVariantList list;
    if (KorvoRGBQ7Profile *p = currentProfile()) {
        for (uchar c : p->ledColors())
            list.append(int(c));
    }
    return list;
}

void KorvoRGBQ7UI::setCustomLedColor()
{
    if (KorvoRGBQ7Profile *p = currentProfile()) {
        HidChange change = p->ledColoursChange(false);
        runChange(change, lightingRefused());
    }
}

void KorvoRGBQ7UI::setLedColorByDefaultSequence()
{
    if (KorvoRGBQ7Profile *p = currentProfile()) {
        HidChange change = p->ledColoursChange(true);
        runChange(change, lightingRefused());
    }
}

bool KorvoRGBQ7UI::getLedPowerEnabled()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->ledPower();
}

void KorvoRGBQ7UI::setLedPowerEnabled(bool bEnable)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedPower(bEnable);
    tellRefused(failed, tr("The mouse did not take the LED setting; it keeps the one it had."));
}

bool KorvoRGBQ7UI::getIsUsingCustomizedColor()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->isUsingCustomizedColor();
}

void KorvoRGBQ7UI::setIsUsingCustomizedColor(bool bIsUsingCustomizedColor)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setIsUsingCustomizedColor(bIsUsingCustomizedColor);
}

uint KorvoRGBQ7UI::getDPIsLedSpeed()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? p->dpisLedSpeed() : 0;
}

void KorvoRGBQ7UI::setDPIsLedSpeed(uchar speedIndex)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedSpeed(speedIndex);
    tellRefused(failed, tr("The mouse did not take the DPI LED setting; it keeps the one it had."));
}

uint KorvoRGBQ7UI::getDPIsLedColorIndex(uchar dpi_stage)
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && dpi_stage < 8 ? p->dpisLedColorIndex(dpi_stage) : 0;
}

void KorvoRGBQ7UI::setDPIsLedColorIndex(uchar dpi_stage, uchar colorIndex)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedColorIndex(dpi_stage, colorIndex);
    tellRefused(failed, tr("The mouse did not take the DPI LED setting; it keeps the one it had."));
}

bool KorvoRGBQ7UI::getDPIsLedPowerEnabled()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->dpisLedPower();
}

void KorvoRGBQ7UI::setDPIsLedPowerEnabled(bool bEnable)
{
    const int failed = failedWrites();
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedPower(bEnable);
    tellRefused(failed, tr("The mouse did not take the DPI LED setting; it keeps the one it had."));
}

uint KorvoRGBQ7UI::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void KorvoRGBQ7UI::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}
