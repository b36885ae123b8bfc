#include "devices/quarilrgb/quarilrgbui.h"

#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/windowtext.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int FirstCheckMs = 1000;

// Keys that the keyboard has but that no key usage places; the pages line them up apart.
struct ExtraKey
{
    int index;
    const char *name;
};
constexpr ExtraKey ExtraKeys[] = {{6, "Fn"}, {107, "Vol-"}, {125, "Vol+"}, {113, "G1"}, {119, "G2"}};

} // namespace

QuarilRGBUI::QuarilRGBUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilRGBUI(WindowKind{quarilRGBEdition(), "QuarilRGBUI", "QuarilRGB"}, id, parent, dev)
{
}

QuarilRGBUI::QuarilRGBUI(const WindowKind &kind, quint32 id, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), edition(kind.edition), textContext(kind.translationContext), vidPid(id),
      qmlName(QString::fromLatin1((edition.modelOf(id) ? edition.modelOf(id) : edition.models)->packKey))
{
    setGeometry(0, 0, 1024, 690);
    keyDefinitionTable = buildKeyDefinitionTable(DeviceShell::instance()->windowsMajorVersion());

    QuarilRGB *d = quaril();
    PageSetup setup;
    setup.packFolder = QStringLiteral("tolm");
    setup.packKey = qmlName;
    if (d) {
        setup.modelName = d->modelName();
        setup.settings = d->settings();
        setup.soundSettingsFolder = d->settingsFolder();
        setup.macroFolder = d->macroFolder();
        setup.soundFolder = d->soundFolder();
        setup.timerFolder = d->timerFolder();
        setup.profileFiles = ProfileFiles{d->profileFolder(), d->profileFileExtension()};
    }
    setup.translationContext = kind.translationContext;
    buildPage(setup);

    sendProfileNames();
    if (d)
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {int(d->currentProfileNumber())});
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", isMacroModified());
    updateMacroSpaceUsage();
    qmlView->setObjectProperty(QString(), "keyMap",
                               ProgramFolder::settings()->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    const QString skin = ProgramFolder::path() + QStringLiteral("/skin/") + QLatin1String(kind.skinFolder)
                         + QLatin1Char('/');
    if (QDir(skin).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skin);
    QTimer::singleShot(FirstCheckMs, this, &QuarilRGBUI::slotIsNeedReset);
}

QuarilRGBUI::~QuarilRGBUI()
{
    // The device may be gone already; it holds a guarded pointer, so only a live one is told.
    if (QuarilRGB *d = quaril(); d && d->deviceWindow() == this)
        d->setWindow(nullptr);
    delete soundEditor;
    soundEditor = nullptr;
    panes->setSoundEditor(nullptr);
    delete qmlView;
    qmlView = nullptr;
}

// Keys that play a renamed or removed macro file follow it.
void QuarilRGBUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (QuarilRGB *q = quaril(); q && kind == FilePanes::MacroFile)
        q->macroFileRenamed(from, to);
}

void QuarilRGBUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (QuarilRGB *q = quaril(); q && kind == FilePanes::MacroFile) {
        q->macroFileRemoved(path);
        updateMacroSpaceUsage();
    }
}

QuarilRGB *QuarilRGBUI::quaril() const
{
    return qobject_cast<QuarilRGB *>(device.data());
}

QuarilRGBProfile *QuarilRGBUI::currentProfile() const
{
    QuarilRGB *d = quaril();
    return d ? d->currentProfile() : nullptr;
}

QuarilRGBProfile *QuarilRGBUI::profileAt(int profileNo) const
{
    QuarilRGB *d = quaril();
    return d ? d->profile(profileNo) : nullptr;
}

QString QuarilRGBUI::text(const char *source) const
{
    return WindowText::translate(textContext, source);
}

QString QuarilRGBUI::modelName() const
{
    QuarilRGB *d = quaril();
    return d ? d->modelName() : QStringLiteral("QUARIL RGB");
}

QVariantMap QuarilRGBUI::pageFacts() const
{
    QVariantMap facts;
    if (QuarilRGB *d = quaril()) {
        facts.insert(QStringLiteral("profileCount"), int(d->profiles().size()));
        // The name the device list shows; the model name is the folders' name.
        facts.insert(QStringLiteral("displayName"),
                     d->model() ? QString::fromLatin1(d->model()->displayName) : d->modelName());
        facts.insert(QStringLiteral("pictureCount"), d->model() ? d->model()->pictures : 5);
        facts.insert(QStringLiteral("keyCount"), d->keyCount());
    }
    return facts;
}

QVariantList QuarilRGBUI::pageKeys() const
{
    QVariantList keys;
    const QMap<uchar, QString> &names = QuarilRGBKeys::keyNames();
    QList<uchar> placed;
    for (int k = 0; k < QuarilRGBKeys::KeyPositions; ++k) {
        const quint32 d = QuarilRGBKeys::defaultDefinition(k);
        const uchar usage = uchar(d >> 8);
        // A plain key of the factory table, once per usage (the second Enter half is no key).
        if ((d >> 24) != 0 || (d >> 16 & 0xFF) != 0 || !names.contains(usage) || placed.contains(usage))
            continue;
        placed.append(usage);
        keys.append(QVariantMap{{QStringLiteral("index"), k}, {QStringLiteral("usage"), int(usage)},
                                {QStringLiteral("name"), names.value(usage)}});
    }
    for (const ExtraKey &e : ExtraKeys) {
        keys.append(QVariantMap{{QStringLiteral("index"), e.index}, {QStringLiteral("usage"), 0},
                                {QStringLiteral("name"), QLatin1String(e.name)}});
    }
    return keys;
}

// --- HIDDeviceUI ---

int QuarilRGBUI::deviceType()
{
    const QuarilRGBModel *model = edition.modelOf(vidPid);
    return model ? model->deviceId : -1;
}

void QuarilRGBUI::setLanguage(int languageIndex)
{
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    updateMacroSpaceUsage();
    sendProfileNames();
}

void QuarilRGBUI::setKeyMap(int keyMapIndex)
{
    qmlView->setObjectProperty(QString(), "keyMap", keyMapIndex);
}

// --- what the device calls on the page ---

void QuarilRGBUI::applyLedPage()
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "applyLedColor");
}

void QuarilRGBUI::pressLedPageKey(int key)
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "onKeyPress", {key});
}

void QuarilRGBUI::reloadLedPage()
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "load_SomeGarbage_FromKelm");
}

void QuarilRGBUI::setMenuCurrentProfile(int index)
{
    DevicePageWindow::setMenuCurrentProfile(index);
    // A query of at least 64 ms for a log line: only the edition whose window does it.
    QuarilRGB *d = quaril();
    if (d && d->edition().profileChangeReadsColour)
        qCDebug(lcQuarilRGB) << "setUICurrentProfile ->" << getLedColor();
}

void QuarilRGBUI::updateMacroSpaceUsage()
{
    QuarilRGB *d = quaril();
    const int blocks = d ? d->macroBlockCount() : 0;
    const int share = d && blocks > 0 ? int(d->readUsedMacroBlocks().size()) * 100 / blocks : 0;
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "macroUsed",
                               text(QT_TR_NOOP("%1% of macro space is used.")).arg(share));
}

void QuarilRGBUI::showWarning(const QString &title, const QString &text)
{
    QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

// --- profiles ---

std::unique_ptr<PageProfile> QuarilRGBUI::pageProfile(int profileNo) const
{
    return PageProfileOf<QuarilRGBProfile, &QuarilRGBProfile::isKeyKnownDefault>::of(profileNo < 0 ? currentProfile()
                                                                                              : profileAt(profileNo));
}

int QuarilRGBUI::pageKeyCount() const
{
    QuarilRGB *d = quaril();
    return d ? d->keyCount() : 0;
}

uint QuarilRGBUI::keyStateMarks(int key)
{
    // The Quaril marks the keys changed since the keyboard last took them.
    QuarilRGBProfile *p = currentProfile();
    return p && p->isKeyChanged(key) ? 4 : 0;
}

bool QuarilRGBUI::importProfileFile(int profileNo, const QString &path)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    return p && p->readFile(path);
}

bool QuarilRGBUI::exportProfileFile(int profileNo, const QString &path)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    return p && p->writeFile(path);
}

QString QuarilRGBUI::exportRefusal(int profileNo)
{
    const QuarilRGBProfile *p = profileAt(profileNo);
    return p ? p->exportRefusal() : QString();
}

// The macro space in use follows every changed profile.
void QuarilRGBUI::profileChanged(int profileNo)
{
    updateMacroSpaceUsage();
    DevicePageWindow::profileChanged(profileNo);
}

int QuarilRGBUI::currentProfileNumber() const
{
    QuarilRGB *d = quaril();
    return d ? int(d->currentProfileNumber()) : -1;
}

void QuarilRGBUI::applyProfile() {}

void QuarilRGBUI::setCurrentProfile(int profileNo)
{
    QuarilRGB *d = quaril();
    if (d && profileNo >= 0 && profileNo < d->profiles().size())
        d->setCurrentProfile(uchar(profileNo));
}

bool QuarilRGBUI::profileReset(uchar profileNo)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    if (!p)
        return false;
    const bool taken = p->reset();
    if (!taken)
        tell(tr("The keyboard did not take the reset: %1 is not back to its defaults.").arg(p->name()));
    profileChanged(profileNo);
    return taken;
}
