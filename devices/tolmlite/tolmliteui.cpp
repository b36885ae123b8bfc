#include "devices/tolmlite/tolmliteui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/keyboard/keyboardkeynames.h"
#include "devices/tolmlite/tolmlite.h"
#include "devices/tolmlite/tolmliteprofile.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

TolmLiteUI::TolmLiteUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : HotKeyPageWindow(parent, dev), vidPid(id)
{
    const TolmLiteModel *model = tolmLiteModelOf(id);
    qmlName = model ? QString::fromLatin1(model->packKey) : QString();
    setGeometry(0, 0, 1024, 690);

    TolmLite *d = tolmLite();
    PageSetup setup;
    // The family's page folder, also for an id outside the table.
    setup.packFolder = QString::fromLatin1(TolmLiteModels[0].qrcFolder);
    setup.packKey = qmlName;
    if (d) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profilePath(), d->shortName(), true};
    }
    setup.translationContext = "TolmLiteUI";
    buildPage(setup);

    sendProfileNames();
    if (d)
        setMenuCurrentProfile(d->currentProfileIndex());
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    showKeyMapAndSkin(QStringLiteral("tolmEssential"));
}

TolmLiteUI::~TolmLiteUI()
{
    releasePage();
}

TolmLite *TolmLiteUI::tolmLite() const
{
    return qobject_cast<TolmLite *>(device.data());
}

bool TolmLiteUI::takesKeyOnComputer(uint virtualKey) const
{
    TolmLite *d = tolmLite();
    TolmLiteProfile *p = currentProfile();
    const int key = d ? d->keyIndexOf(virtualKey) : -1;
    return p && key >= 0 && (!p->isKeyDefault(key) || p->hasNotifier(key));
}

TolmLiteProfile *TolmLiteUI::currentProfile() const
{
    TolmLite *d = tolmLite();
    return d ? d->currentProfile() : nullptr;
}

TolmLiteProfile *TolmLiteUI::profileAt(int profileNo) const
{
    TolmLite *d = tolmLite();
    return d && profileNo >= 0 ? d->profile(profileNo) : nullptr;
}

bool TolmLiteUI::isKey(int key)
{
    return key >= 0 && key < TolmLite::LayoutKeyCount;
}

QVariantMap TolmLiteUI::pageFacts() const
{
    QVariantMap facts;
    if (TolmLite *d = tolmLite()) {
        facts.insert(QStringLiteral("profileCount"), d->profileCount());
        facts.insert(QStringLiteral("displayName"), d->model() ? QString::fromLatin1(d->model()->displayName) : QString());
    }
    return facts;
}

QVariantList TolmLiteUI::pageKeys() const
{
    constexpr int BackslashUsage = 0x31;
    QVariantList keys;
    TolmLite *d = tolmLite();
    if (!d)
        return keys;
    const QMap<uchar, QString> names = Keyboard::KeyNames::usageNames();
    for (int key = 0; key < TolmLite::LayoutKeyCount; ++key) {
        const int usage = TolmLite::keyUsage(key);
        // A key the key states never report cannot play anything: the page does not offer it.
        if (usage == 0)
            continue;
        // The usage names call the backslash key "Slash"; the page names it as its cap does.
        const QString name = usage == BackslashUsage ? QStringLiteral("\\") : names.value(uchar(usage));
        keys.append(QVariantMap{{QStringLiteral("index"), key},
                                {QStringLiteral("usage"), usage},
                                {QStringLiteral("name"), name}});
    }
    return keys;
}

// --- HIDDeviceUI ---

int TolmLiteUI::deviceType()
{
    const TolmLiteModel *model = tolmLiteModelOf(vidPid);
    return model ? model->deviceId : -1;
}

void TolmLiteUI::setLanguage(int languageIndex)
{
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    sendProfileNames();
}

void TolmLiteUI::setKeyMap(int keyMapIndex)
{
    qmlView->setObjectProperty(QString(), "keyMap", keyMapIndex);
}

void TolmLiteUI::updateFW()
{
    DraskFirmwareCheck::updateFW(this);
}

// Keys that play a renamed or removed macro file follow it.
void TolmLiteUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (TolmLite *d = tolmLite(); d && kind == FilePanes::MacroFile)
        d->renameMacroReferences(from, to);
}

void TolmLiteUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (TolmLite *d = tolmLite(); d && kind == FilePanes::MacroFile)
        d->clearMacroReferences(path);
}

// --- profiles ---

std::unique_ptr<PageProfile> TolmLiteUI::pageProfile(int profileNo) const
{
    return PageProfileOf<TolmLiteProfile, &TolmLiteProfile::isKeyDefault>::of(profileNo < 0 ? currentProfile()
                                                                                            : profileAt(profileNo));
}

int TolmLiteUI::pageKeyCount() const
{
    return TolmLite::LayoutKeyCount;
}

int TolmLiteUI::currentProfileNumber() const
{
    TolmLite *d = tolmLite();
    return d ? d->currentProfileIndex() : -1;
}

bool TolmLiteUI::importProfileFile(int profileNo, const QString &path)
{
    TolmLiteProfile *p = profileAt(profileNo);
    if (!p)
        return false;
    QString why;
    if (!p->importProfile(path, &why)) {
        tell(tr("%1 was not loaded: %2. Nothing was changed.").arg(QFileInfo(path).fileName(), why));
        return false;
    }
    return true;
}

bool TolmLiteUI::exportProfileFile(int profileNo, const QString &path)
{
    TolmLiteProfile *p = profileAt(profileNo);
    return p && p->exportProfile(path);
}

void TolmLiteUI::applyProfile() {}

bool TolmLiteUI::profileReset(uchar profileNo)
{
    // The keys live in the program's settings: the reset has no device to refuse it.
    TolmLiteProfile *p = profileAt(profileNo);
    if (!p)
        return false;
    p->reset();
    profileChanged(profileNo);
    return true;
}

void TolmLiteUI::setCurrentProfile(int profileNo)
{
    TolmLite *d = tolmLite();
    if (d && profileNo >= 0 && profileNo < d->profileCount())
        d->setCurrentProfile(profileNo);
}

// --- keys ---

void TolmLiteUI::selectKey(int key)
{
    TolmLiteProfile *p = currentProfile();
    if (!p || !isKey(key))
        return;
    QStringList arguments;
    const uchar function = p->keyFunction(key, &arguments);
    QVariantList shown;
    if (function == TolmLiteProfile::MacroFunction) {
        // Stored relative to the program folder; shown as the file's name and its folder.
        if (arguments.isEmpty())
            arguments.append(QString());
        else
            arguments[0] = ProgramFolder::path() + QLatin1Char('/') + arguments.first();
        const QFileInfo file(arguments.first());
        arguments[0] = file.baseName();
        arguments.insert(1, file.absolutePath());
    }
    for (const QString &a : std::as_const(arguments))
        shown.append(a);
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", {int(function), 0, shown});
}

bool TolmLiteUI::setKeyDefinition(int key, int, int, QVariantList)
{
    TolmLiteProfile *p = currentProfile();
    if (!p || !isKey(key))
        return false;
    // The argument texts stay, so the key shows its former macro again.
    p->setKeyDefinition(key, TolmLiteProfile::NoFunction);
    return true;
}

QString TolmLiteUI::getMacroKeyString(int modifiers, int key)
{
    return Macro::draskKeyName(uchar((qtKeyToHidUsage(modifiers, key) >> 8) & 0xFF));
}

bool TolmLiteUI::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    TolmLiteProfile *p = currentProfile();
    return p && isKey(key) && p->setMacroKey(key, macroFile, uint(mode), arg1);
}

// The macros play on the computer from their files: nothing waits to be written.
void TolmLiteUI::applyMacros() {}

bool TolmLiteUI::isMacroModified()
{
    return false;
}

// --- recording ---

bool TolmLiteUI::startRecording()
{
    TolmLite *d = tolmLite();
    return d && d->startMacroRecording();
}

QStringList TolmLiteUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    TolmLite *d = tolmLite();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->stopMacroRecording(option, ignoreMouse, true) : d->recordedMacroText(option, ignoreMouse, false);
}

// --- statistics ---

QVariantList TolmLiteUI::muscleMemory()
{
    TolmLite *d = tolmLite();
    return d ? d->muscleMemory() : QVariantList();
}

void TolmLiteUI::resetStats() {}

void TolmLiteUI::writeMuscleMemory() {}

uint TolmLiteUI::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void TolmLiteUI::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}
