#include "devices/korvoq7/korvorgbq7ui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

const QString LightingPage = QStringLiteral("pageMouseLuminance");
const QString MeasurementScaleKey = QStringLiteral("Paths/measurementScaleCurrentIndex");

bool isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

QString packPath(const QString &name)
{
    return ProgramFolder::filePath(name + QStringLiteral(".qrs"));
}

} // namespace

KorvoRGBQ7UI::KorvoRGBQ7UI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), pid(productId)
{
    KorvoRGBQ7 *d = korvo();
    const KorvoQ7Model *row = korvoQ7Model(productId);
    const KorvoQ7Model &model = row ? *row : KorvoQ7Models[0];
    qrs = QString::fromLatin1(model.packKey);
    skinPath = ProgramFolder::path() + QString::fromLatin1(model.skinFolder);
    setGeometry(0, 0, 1024, 690);
    definitionMap = initKeyDefinitionMap();

    qmlView = new QmlView(this);
    qmlView->setGeometry(0, 0, 1024, 690);
    QUrl source;
    if (isDeveloperMode()) {
        source = QUrl::fromLocalFile(ProgramFolder::filePath(QStringLiteral("qml/drask/") + qrs + QStringLiteral(".qml")));
    } else {
        // A missing pack leaves the view empty; every later step then finds nothing.
        QResource::registerResource(packPath(qrs));
        source = QUrl(QStringLiteral("qrc:/drask/") + qrs + QStringLiteral(".qml"));
    }
    qmlView->load(source, QStringLiteral("DraskWidget"), this);

    FilePanes::Config panesConfig;
    if (d) {
        panesConfig.modelName = d->modelName();
        panesConfig.settings = d->settings();
    }
    panesConfig.translationContext = "KorvoRGBQ7UI";
    panesConfig.findObject = [this](const QString &name) { return qmlView->findObject(name); };
    panesConfig.dialogParent = this;
    panes = new FilePanes(panesConfig, this);
    SoundEditor::Config editorConfig;
    if (d)
        editorConfig.settingsFolder = d->settingsPath();
    editorConfig.findObject = panesConfig.findObject;
    soundEditor = new SoundEditor(editorConfig, this);
    panes->setSoundEditor(soundEditor);
    // Keys that play a renamed or removed macro follow it.
    connect(panes, &FilePanes::fileRenamed, this, [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
        if (KorvoRGBQ7 *k = korvo(); k && kind == FilePanes::MacroFile)
            k->renameMacroFile(from, to);
    });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        if (KorvoRGBQ7 *k = korvo(); k && kind == FilePanes::MacroFile)
            k->resetKeysUsingMacro(path);
    });

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }

    pointFileBrowsers();
    sendProfileNames();
    if (d) {
        const QVariantList current{d->currentProfileIndex()};
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", current);
        qmlView->call(QStringLiteral("menu2"), "setCurrentProfile", current);
    }

    qmlView->call(LightingPage, "load_SomeGarbage_Korvo");
    qmlView->call(LightingPage, "loadLogo");
    KorvoRGBQ7Profile *p = currentProfile();
    qmlView->call(LightingPage, "loadLightSwitch",
                  {p && p->cachedLedPower(), p && p->cachedDPIsLedPower()});
    if (qmlView->findObject(QStringLiteral("pageMouseFunction"))) {
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
        qmlView->setObjectProperty(QStringLiteral("pageMouseFunction"), "visible", true);
    } else {
        qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    }
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", isMacroModified());
    if (QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);
}

KorvoRGBQ7UI::~KorvoRGBQ7UI()
{
    if (KorvoRGBQ7 *d = korvo())
        d->windowClosed(this);
    delete qmlView;
    qmlView = nullptr;
    if (!isDeveloperMode())
        QResource::unregisterResource(packPath(qrs));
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

void KorvoRGBQ7UI::pointFileBrowsers()
{
    if (KorvoRGBQ7 *d = korvo())
        DevicePageWindow::pointFileBrowsers(d->settings(), d->macroFolder(), d->soundFolder(), d->timerFolder());
}

void KorvoRGBQ7UI::sendProfileNames()
{
    sendProfileNamesOf(korvo());
}

int KorvoRGBQ7UI::deviceType()
{
    const KorvoQ7Model *model = korvoQ7Model(korvo() ? korvo()->productId() : pid);
    return model ? model->deviceId : -1;
}

void KorvoRGBQ7UI::setLanguage(int languageIndex)
{
    emit languageChanged();
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    sendProfileNames();
}

void KorvoRGBQ7UI::setBackgrounds(QStringList backgrounds)
{
    if (backgrounds.size() >= 2)
        qmlView->setObjectProperty(QString(), "background", backgrounds.at(1));
}

void KorvoRGBQ7UI::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
}

QVariantMap KorvoRGBQ7UI::pageFacts() const
{
    QVariantList values;
    for (uint dpi = 500; dpi <= 3500; dpi += 250)
        values.append(dpi);
    for (uint dpi = 4000; dpi <= 7000; dpi += 500)
        values.append(dpi);
    KorvoRGBQ7 *d = korvo();
    return {{QStringLiteral("displayName"), d ? d->displayName() : QString()},
            {QStringLiteral("profileCount"), KorvoRGBQ7::ProfileCount},
            {QStringLiteral("dpiStageCount"), KorvoRGBQ7Profile::DefaultStageLimit},
            {QStringLiteral("dpiValues"), values}};
}

// --- calls of the device ---

void KorvoRGBQ7UI::setMenuCurrentProfile(int index)
{
    qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {index});
}

void KorvoRGBQ7UI::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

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

uint KorvoRGBQ7UI::getCursorSpeed()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->cursorSpeed()) : 0;
}

void KorvoRGBQ7UI::setCursorSpeed(uint speed)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setCursorSpeed(int(speed));
}

bool KorvoRGBQ7UI::getAcceleration()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->acceleration();
}

void KorvoRGBQ7UI::setAcceleration(bool on)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setAcceleration(on);
}

uint KorvoRGBQ7UI::getDoubleClickSpeed()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->doubleClickSpeed()) : 0;
}

void KorvoRGBQ7UI::setDoubleClickSpeed(uint speed)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDoubleClickSpeed(int(speed));
}

uint KorvoRGBQ7UI::getVerticalScrollLines()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->verticalScrollLines()) : 0;
}

void KorvoRGBQ7UI::setVerticalScrollLines(uint lines)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setVerticalScrollLines(int(lines));
}

uint KorvoRGBQ7UI::getDPILevel()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->dpiStage()) : 0;
}

void KorvoRGBQ7UI::setDPILevel(uint level)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIStage(uchar(level));
}

uint KorvoRGBQ7UI::getDPILevelValue(uint level)
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? p->dpiValue(level) : 0;
}

void KorvoRGBQ7UI::setDPILevelValue(uint level, uint dpiValue)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIValue(level, dpiValue);
}

uint KorvoRGBQ7UI::getPollingRate()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->pollingRate()) : 0;
}

void KorvoRGBQ7UI::setPollingRate(uint rate)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setPollingRate(int(rate));
}

uint KorvoRGBQ7UI::getLiftOffSetting()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->liftOffSetting()) : 0;
}

void KorvoRGBQ7UI::setLiftOffSetting(uint level)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLiftOffSetting(int(level));
}

bool KorvoRGBQ7UI::getLiftOffSettingEnabled()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->liftOffSettingEnabled();
}

void KorvoRGBQ7UI::setLiftOffSettingEnabled(bool on)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLiftOffSettingEnabled(on);
}

uint KorvoRGBQ7UI::getStraightPathCorrection()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p ? uint(p->straightPathCorrection()) : 0;
}

void KorvoRGBQ7UI::setStraightPathCorrection(uint level)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setStraightPathCorrection(int(level));
}

uint KorvoRGBQ7UI::getMeasurementScaleCurrentIndex()
{
    KorvoRGBQ7 *d = korvo();
    return d ? d->settings()->value(MeasurementScaleKey, 0).toUInt() : 0;
}

void KorvoRGBQ7UI::setMeasurementScaleCurrentIndex(uint index)
{
    if (KorvoRGBQ7 *d = korvo()) {
        d->settings()->setValue(MeasurementScaleKey, index);
        d->settings()->sync();
    }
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

void KorvoRGBQ7UI::setLedModel(uchar effect, uchar light, uchar speed, bool option_flag)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedModel(quint32(effect) | quint32(speed) << 8 | quint32(light) << 16 | quint32(option_flag) << 24);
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
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedColor(led_index, quint32(r) | quint32(g) << 8 | quint32(b) << 16);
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
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->resendLedColors(false);
}

void KorvoRGBQ7UI::setLedColorByDefaultSequence()
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->resendLedColors(true);
}

bool KorvoRGBQ7UI::getLedPowerEnabled()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->ledPower();
}

void KorvoRGBQ7UI::setLedPowerEnabled(bool bEnable)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setLedPower(bEnable);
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
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedSpeed(speedIndex);
}

uint KorvoRGBQ7UI::getDPIsLedColorIndex(uchar dpi_stage)
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && dpi_stage < 8 ? p->dpisLedColorIndex(dpi_stage) : 0;
}

void KorvoRGBQ7UI::setDPIsLedColorIndex(uchar dpi_stage, uchar colorIndex)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedColorIndex(dpi_stage, colorIndex);
}

bool KorvoRGBQ7UI::getDPIsLedPowerEnabled()
{
    KorvoRGBQ7Profile *p = currentProfile();
    return p && p->dpisLedPower();
}

void KorvoRGBQ7UI::setDPIsLedPowerEnabled(bool bEnable)
{
    if (KorvoRGBQ7Profile *p = currentProfile())
        p->setDPIsLedPower(bEnable);
}
