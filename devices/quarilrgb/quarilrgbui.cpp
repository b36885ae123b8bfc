#include "devices/quarilrgb/quarilrgbui.h"

#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int FirstCheckMs = 1000;

bool isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

// Keys that the keyboard has but that no key usage places; the pages line them up apart.
struct ExtraKey
{
    int index;
    const char *name;
};
constexpr ExtraKey ExtraKeys[] = {{6, "Fn"}, {107, "Vol-"}, {125, "Vol+"}, {113, "G1"}, {119, "G2"}};

} // namespace

QuarilRGBUI::QuarilRGBUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), vidPid(id),
      qmlName(QString::fromLatin1((quarilRGBModelOf(id) ? quarilRGBModelOf(id) : &QuarilRGBModels[0])->packKey))
{
    setGeometry(0, 0, 1024, 690);
    keyDefinitionTable = buildKeyDefinitionTable(DeviceShell::instance()->windowsMajorVersion());

    QuarilRGB *d = quaril();
    SoundEditor::Config editorConfig;
    if (d)
        editorConfig.settingsFolder = d->settingsFolder();
    editorConfig.findObject = [this](const QString &name) { return qmlView ? qmlView->findObject(name) : nullptr; };
    soundEditor = new SoundEditor(editorConfig, this);

    qmlView = new QmlView(this);
    qmlView->setGeometry(0, 0, 1024, 690);
    QUrl source;
    if (isDeveloperMode()) {
        source = QUrl::fromLocalFile(ProgramFolder::filePath(QStringLiteral("qml/tolm/") + qmlName + QStringLiteral(".qml")));
    } else {
        // A missing pack leaves the view empty; every later step then finds nothing.
        QResource::registerResource(ProgramFolder::filePath(qmlName + QStringLiteral(".qrs")));
        source = QUrl(QStringLiteral("qrc:/tolm/") + qmlName + QStringLiteral(".qml"));
    }
    qmlView->load(source, QStringLiteral("DraskWidget"), this);

    FilePanes::Config panesConfig;
    if (d) {
        panesConfig.modelName = d->modelName();
        panesConfig.settings = d->settings();
    }
    panesConfig.translationContext = "QuarilRGBUI";
    panesConfig.findObject = editorConfig.findObject;
    panesConfig.dialogParent = this;
    panes = new FilePanes(panesConfig, this);
    panes->setSoundEditor(soundEditor);
    // Keys that play a renamed or removed macro file follow it.
    connect(panes, &FilePanes::fileRenamed, this, [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
        if (QuarilRGB *q = quaril(); q && kind == FilePanes::MacroFile)
            q->macroFileRenamed(from, to);
    });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        if (QuarilRGB *q = quaril(); q && kind == FilePanes::MacroFile)
            q->macroFileRemoved(path);
    });

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }

    pointFileBrowsers();
    sendProfileNames();
    if (d)
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {int(d->currentProfileNumber())});
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", isMacroModified());
    updateMacroSpaceUsage();
    qmlView->setObjectProperty(QString(), "keyMap",
                               ProgramFolder::settings()->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    const QString skin = ProgramFolder::path() + QStringLiteral("/skin/QuarilRGB/");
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
    // Tested again: the developer file may have come or gone while the window was open.
    if (!isDeveloperMode())
        QResource::unregisterResource(ProgramFolder::filePath(qmlName + QStringLiteral(".qrs")));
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

QString QuarilRGBUI::modelName() const
{
    QuarilRGB *d = quaril();
    return d ? d->modelName() : QStringLiteral("QUARIL RGB");
}

void QuarilRGBUI::pointFileBrowsers()
{
    if (QuarilRGB *d = quaril())
        DevicePageWindow::pointFileBrowsers(d->settings(), d->macroFolder(), d->soundFolder(), d->timerFolder());
}

void QuarilRGBUI::sendProfileNames()
{
    sendProfileNamesOf(quaril());
}

QVariantMap QuarilRGBUI::pageFacts() const
{
    QVariantMap facts;
    if (QuarilRGB *d = quaril()) {
        facts.insert(QStringLiteral("profileCount"), int(d->profiles().size()));
        facts.insert(QStringLiteral("displayName"), d->modelName());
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
    const QuarilRGBModel *model = quarilRGBModelOf(vidPid);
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

void QuarilRGBUI::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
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
    qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {index});
    qCDebug(lcQuarilRGB) << "setUICurrentProfile ->" << getLedColor();
}

void QuarilRGBUI::updateMacroSpaceUsage()
{
    QuarilRGB *d = quaril();
    const int blocks = d ? d->macroBlockCount() : 0;
    const int share = d && blocks > 0 ? int(d->readUsedMacroBlocks().size()) * 100 / blocks : 0;
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "macroUsed",
                               tr("%1% of macro space is used.").arg(share));
}

void QuarilRGBUI::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

QString QuarilRGBUI::askFileName(FileDialog kind, const QString &caption, const QString &start, const QString &filter)
{
    if (kind == FileDialog::Open)
        return QFileDialog::getOpenFileName(this, caption, start, filter);
    return QFileDialog::getSaveFileName(this, caption, start, filter);
}

void QuarilRGBUI::showWarning(const QString &title, const QString &text)
{
    QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

// --- profiles ---

void QuarilRGBUI::applyProfile() {}

void QuarilRGBUI::setCurrentProfile(int profileNo)
{
    QuarilRGB *d = quaril();
    if (d && profileNo >= 0 && profileNo < d->profiles().size())
        d->setCurrentProfile(uchar(profileNo));
}

void QuarilRGBUI::profileReset(uchar profileNo)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    if (!p)
        return;
    p->reset();
    updateMacroSpaceUsage();
    if (profileNo == quaril()->currentProfileNumber())
        refreshProfileMenu();
}

QString QuarilRGBUI::profileLoad(uchar profileNo)
{
    QuarilRGB *d = quaril();
    QuarilRGBProfile *p = profileAt(profileNo);
    if (!d || !p)
        return QString();
    const QString file = askFileName(FileDialog::Open, tr("Load Profile"), d->profileFolder(),
                                     tr("Profiles (*.") + d->profileFileExtension() + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    if (!p->readFile(info.absoluteFilePath()))
        return QString();
    updateMacroSpaceUsage();
    if (profileNo == d->currentProfileNumber())
        refreshProfileMenu();
    return info.completeBaseName();
}

QString QuarilRGBUI::profileSave(uchar profileNo)
{
    QuarilRGB *d = quaril();
    QuarilRGBProfile *p = profileAt(profileNo);
    if (!d || !p)
        return QString();
    QString name = p->name();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral(" "));
    const QString file = askFileName(FileDialog::Save, tr("Export Profile"), d->profileFolder() + QLatin1Char('/') + name,
                                     tr("Profiles (*.") + d->profileFileExtension() + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    const QString path = QFileInfo(file).absoluteFilePath();
    // A file that was not written is not shown as saved.
    return p->writeFile(path) ? path : QString();
}

bool QuarilRGBUI::profileRename(uchar profileNo, QString, QString to)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    if (!p || to.isEmpty())
        return false;
    p->setName(to);
    return true;
}

QString QuarilRGBUI::getProfileMatch(int profileNo, int matchAPId)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    return p && matchAPId >= 0 && matchAPId <= 0xFF ? p->matchApplication(uchar(matchAPId)) : QString();
}

QString QuarilRGBUI::setProfileMatch(int profileNo, int matchAPId, QString fileName)
{
    QuarilRGBProfile *p = profileAt(profileNo);
    if (p && matchAPId >= 0 && matchAPId <= 0xFF)
        p->setMatchApplication(uchar(matchAPId), fileName);
    return fileName;
}

void QuarilRGBUI::startSettingProfileHotKey()
{
    DeviceShell::instance()->clearGlobalShortcuts();
}

void QuarilRGBUI::endSettingProfileHotKey()
{
    DeviceShell::instance()->registerGlobalShortcuts();
}
