#include "devices/vellinlite/vellinliteui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>

#include <set>

VellinLiteUI::VellinLiteUI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : DraskDesignWindow(parent, dev), pid(productId), keyFunctions(keyFunctionTable())
{
    setGeometry(0, 0, 1024, 690);

    PageSetup setup;
    setup.packFolder = QStringLiteral("drask");
    setup.packKey = QString::fromLatin1(VellinLiteModels::modelOf(productId).packKey);
    if (VellinLite *d = vellin()) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profilePath(), d->shortName(), false};
    }
    setup.translationContext = "VellinLiteUI";
    buildPage(setup);

    sendProfileNames();
    showCurrentProfile();

    showOpeningPages(isMacroModified());

    const QString skinPath = ProgramFolder::path() + QStringLiteral("/skin/") + setup.packKey + QLatin1Char('/');
    if (QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);
}

VellinLiteUI::~VellinLiteUI()
{
    delete qmlView;
    qmlView = nullptr;
}

int VellinLiteUI::deviceType()
{
    const VellinLiteModels::Model *model = VellinLiteModels::find(pid);
    return model ? model->deviceId : -1;
}

VellinLite *VellinLiteUI::vellin() const
{
    return mouse();
}

VellinLiteProfile *VellinLiteUI::profileAt(int profileNo) const
{
    VellinLite *d = vellin();
    return d ? d->profile(profileNo) : nullptr;
}

void VellinLiteUI::showCurrentProfile()
{
    if (VellinLite *d = vellin(); d && !d->profiles().isEmpty())
        setMenuCurrentProfile(d->currentProfileNo());
}

QVariantMap VellinLiteUI::pageFacts() const
{
    QVariantMap facts;
    VellinLite *d = vellin();
    facts.insert(QStringLiteral("displayName"), d ? d->displayName() : QString());
    const VellinLiteModels::Model &model = VellinLiteModels::modelOf(pid);
    facts.insert(QStringLiteral("profileCount"), model.profileCount);
    QVariantList aim;
    for (const DraskModels::AimDpi &row : model.aimDpi)
        aim.append(row.value);
    facts.insert(QStringLiteral("aimDpiValues"), aim);
    facts.insert(QStringLiteral("dpiStageCount"), VellinLiteProfile::DpiValueLevels);
    // Every hundred from the least to the most the codes stand for: each has a code, and a value
    // the user picks stays as picked.
    std::set<uint> codable;
    for (int code = 0; code < 256; ++code)
        codable.insert(VellinLiteProfile::codeToDpi(quint8(code)));
    QVariantList values;
    for (uint dpi = *codable.begin(); dpi <= *codable.rbegin(); dpi += 100)
        values.append(dpi);
    facts.insert(QStringLiteral("dpiValues"), values);
    return facts;
}

void VellinLiteUI::applyLedColor()
{
    qmlView->call(QStringLiteral("pageMouseLuminance"), "applyLedColor");
}

bool VellinLiteUI::isLedPageModified()
{
    return qmlView->objectProperty(QStringLiteral("pageMouseLuminance"), "isModified").toBool();
}

// Keys that played a renamed or removed macro follow it.
void VellinLiteUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (VellinLite *d = vellin(); d && kind == FilePanes::MacroFile)
        d->renameMacroReferences(from, to);
}

void VellinLiteUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (VellinLite *d = vellin(); d && kind == FilePanes::MacroFile)
        d->removeMacroReferences(path);
}

// --- versions and updates ---

void VellinLiteUI::updateFW()
{
    DraskFirmwareCheck::updateFW(this);
}

void VellinLiteUI::autoCheckFWVersion()
{
    if (VellinLite *d = vellin())
        DraskFirmwareCheck::autoCheckFWVersion(this, d->displayName());
}

void VellinLiteUI::autoCheckQrsVersion()
{
    startPackCheck(vellin() ? vellin()->displayName() : QString());
}

uint VellinLiteUI::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void VellinLiteUI::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}

// --- lighting ---

namespace {

// The page's LED modes; 4 and 99 go to every profile.
struct LedModeRow
{
    int mode;
    const char *bytes;
    bool allProfiles;
};
constexpr LedModeRow LedModes[] = {{0, "000000", false}, {1, "010501", false}, {2, "010a01", false},
                                   {3, "020301", false}, {4, "010a03", true},  {99, "010a01", true}};

} // namespace

void VellinLiteUI::setLedMode(int mode)
{
    VellinLiteProfile *p = currentProfile();
    if (!p)
        return;
    for (const LedModeRow &row : LedModes) {
        if (row.mode == mode) {
            tellUnlessTaken(p->setLedMode(QByteArray::fromHex(row.bytes), row.allProfiles),
                            tr("The mouse did not take the lighting mode; it keeps the one it had."));
            return;
        }
    }
}

int VellinLiteUI::getLedMode()
{
    VellinLiteProfile *p = currentProfile();
    if (!p)
        return -1;
    const QByteArray bytes = p->ledMode();
    // Mode 99 writes the bytes of mode 2, which is what they read back as.
    for (const LedModeRow &row : LedModes) {
        if (row.mode != 99 && QByteArray::fromHex(row.bytes) == bytes)
            return row.mode;
    }
    return -1;
}

