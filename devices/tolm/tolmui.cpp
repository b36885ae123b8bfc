#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {


bool isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

// The sound editor's browser reads a key of its own that nothing writes, so it always starts
// in the sound folder.

} // namespace

TolmUI::TolmUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), vidPid(id),
      qmlName(QString::fromLatin1((tolmModelOf(id) ? tolmModelOf(id) : &TolmModels[0])->packKey))
{
    setGeometry(0, 0, 1024, 690);
    keyFunctionCodes = buildKeyFunctionCodes();

    Tolm *d = tolm();
    SoundEditor::Config editorConfig;
    if (d)
        editorConfig.settingsFolder = d->settingsPath();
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
    panesConfig.translationContext = "TolmUI";
    panesConfig.findObject = editorConfig.findObject;
    panesConfig.dialogParent = this;
    panes = new FilePanes(panesConfig, this);
    panes->setSoundEditor(soundEditor);
    // Keys that play a renamed or removed macro file follow it; sound files are named by the
    // notices, which test their files when they are next used.
    connect(panes, &FilePanes::fileRenamed, this, [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
        if (kind == FilePanes::MacroFile || kind == FilePanes::SoundFile)
            renameMacroReferences(from, to);
    });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        if (kind == FilePanes::MacroFile)
            resetMacroKeys(path);
    });

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }

    pointFileBrowsers();
    qmlView->call(QStringLiteral("menu"), "setMuscleMemoryEnabled",
                  {!d || d->firmwareVersion() != QLatin1String("1.20")});
    sendProfileNames();
    if (d)
        setMenuCurrentProfile(d->currentProfileIndex());
    qmlView->call(QStringLiteral("pageMouseLuminance"), "load");
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", deviceMacroModified());
    refreshCounters();
    qmlView->setObjectProperty(QString(), "keyMap",
                               ProgramFolder::settings()->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    const QString skin = ProgramFolder::path() + QStringLiteral("/skin/tolm/");
    if (QDir(skin).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skin);
    if (d && d->hasCommunicationFault())
        QTimer::singleShot(1000, this, &TolmUI::slot_Wait_Kill);
}

TolmUI::~TolmUI()
{
    // The editor's player and recording go first, then the page.
    delete soundEditor;
    soundEditor = nullptr;
    panes->setSoundEditor(nullptr);
    delete qmlView;
    qmlView = nullptr;
    // Tested again: the developer file may have come or gone while the window was open.
    if (!isDeveloperMode())
        QResource::unregisterResource(ProgramFolder::filePath(qmlName + QStringLiteral(".qrs")));
}

Tolm *TolmUI::tolm() const
{
    return qobject_cast<Tolm *>(device.data());
}

TolmProfile *TolmUI::currentProfile() const
{
    Tolm *d = tolm();
    return d ? d->currentProfile() : nullptr;
}

TolmProfile *TolmUI::profileAt(int profileNo) const
{
    Tolm *d = tolm();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return nullptr;
    return d->profiles().at(profileNo);
}

QString TolmUI::modelWord() const
{
    const TolmModel *model = tolmModelOf(vidPid);
    return model ? QString::fromLatin1(model->displayName) : QString();
}

void TolmUI::pointFileBrowsers()
{
    if (Tolm *d = tolm())
        DevicePageWindow::pointFileBrowsers(d->settings(), d->macroPath(), d->soundFolderName(), d->timerFolderName());
}

void TolmUI::sendProfileNames()
{
    sendProfileNamesOf(tolm());
}

int TolmUI::usedDefineKeyCount() const
{
    Tolm *d = tolm();
    return d ? int(d->usedDefineKeys().size()) : 0;
}

void TolmUI::refreshCounters()
{
    refreshMacroUsed();
    refreshDefineKeyUsed(usedDefineKeyCount());
}

QVariantMap TolmUI::pageFacts() const
{
    QVariantMap facts;
    if (Tolm *d = tolm()) {
        facts.insert(QStringLiteral("profileCount"), d->profileCount());
        facts.insert(QStringLiteral("displayName"), d->model() ? QString::fromLatin1(d->model()->displayName) : QString());
    }
    return facts;
}

QVariantList TolmUI::pageKeys() const
{
    QVariantList keys;
    Tolm *d = tolm();
    if (!d)
        return keys;
    const QMap<uchar, QString> &names = d->usageNames();
    const QMap<uchar, uchar> &usages = d->keyUsages();
    for (auto it = usages.cbegin(); it != usages.cend(); ++it) {
        // A key without a usage has no name either: the page cannot offer it.
        if (it.value() == 0)
            continue;
        keys.append(QVariantMap{{QStringLiteral("index"), int(it.key())},
                                {QStringLiteral("usage"), int(it.value())},
                                {QStringLiteral("name"), names.value(it.value())}});
    }
    return keys;
}

// --- HIDDeviceUI ---

int TolmUI::deviceType()
{
    const TolmModel *model = tolmModelOf(vidPid);
    return model ? model->deviceId : -1;
}

void TolmUI::setLanguage(int languageIndex)
{
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    refreshMacroUsed();
    sendProfileNames();
}

void TolmUI::setKeyMap(int keyMapIndex)
{
    qmlView->setObjectProperty(QString(), "keyMap", keyMapIndex);
}

void TolmUI::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
}

// --- what the device and the slots call on the page ---

void TolmUI::refreshMacroUsed()
{
    Tolm *d = tolm();
    const int blocks = d ? d->macroBlockCount() : 0;
    const int share = blocks > 0 ? usedMacroBlockCount() * 100 / blocks : 0;
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "macroUsed",
                               tr("%1% of macro space is used.").arg(share));
}

void TolmUI::refreshDefineKeyUsed(int count)
{
    qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "defineKeyUsed",
                               tr("%1 of 32 define keys are used.").arg(count));
}

void TolmUI::stopMuscleMemoryTimer()
{
    qmlView->setObjectProperty(QStringLiteral("timerMuscleMemory"), "running", false);
}

void TolmUI::applyLedPage()
{
    qmlView->call(QStringLiteral("pageKeyboardLuminance"), "applyLedColor");
}

bool TolmUI::isLedPageModified()
{
    return qmlView->objectProperty(QStringLiteral("pageKeyboardLuminance"), "isModified").toBool();
}

void TolmUI::setMenuCurrentProfile(int n)
{
    qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {n});
}

void TolmUI::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

// --- versions and firmware ---

void TolmUI::updateFW()
{
    DeviceShell *shell = DeviceShell::instance();
    const int answer = shell->showMessage(
        6, tr("Do not start updating firmware while any other devices are updating... devices may become disabled."),
        tr("Ok"), tr("Cancel"), QString(), 0);
    if (answer == 0)
        shell->downloadFirmware(deviceType());
}

void TolmUI::autoCheckFWVersion()
{
    VersionCheck::startFirmwareCheck(this, modelWord(), [this] { updateFW(); });
}

void TolmUI::slot_Wait_Kill()
{
    const int type = deviceType();
    const QString text = tr("There is something wrong with the USB-port, please try another one.");
    // Closing the device deletes its window: the warning must not need this object.
    QPointer<TolmUI> self(this);
    if (type > 0 && kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "closeDevice", Q_ARG(int, type));
    if (self)
        self->showWarning(text, QStringLiteral("KELM"));
    else
        QMessageBox::warning(nullptr, QStringLiteral("KELM"), text);
}

void TolmUI::showWarning(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}
