#include "framework/devicewindow/devicepagewindow.h"

#include "framework/atomicfile.h"
#include "framework/hiddevice.h"
#include "framework/inputhold.h"
#include "platform/hid/hidbus.h"

#include "framework/keynames.h"
#include "framework/macro.h"

#include "framework/devicewindow/filedialogs.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/userfolders.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/profilefilekinds.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/recordedkeyevent.h"
#include "platform/shortcut/globalshortcut.h"
#include "platform/input/desktopinput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

struct BrowserRow
{
    const char *object;
    enum { Macro, Sound, Timer } folder;
    // Skipped on a page without it; the others are pointed whether or not the page has them.
    bool optional;
};

// Every file browser a device page can have.
constexpr BrowserRow Browsers[] = {
    {"fbKAMacro", BrowserRow::Macro, false},     {"fbKAMacro1", BrowserRow::Macro, true},
    {"fbMMMacro", BrowserRow::Macro, false},     {"fbNASound", BrowserRow::Sound, false},
    {"fbNATimer", BrowserRow::Timer, false},     {"fbTSAlarmFile", BrowserRow::Sound, false},
    {"fbTSTimer", BrowserRow::Timer, false},     {"fbSoundFileEdit", BrowserRow::Sound, true},
};

} // namespace

DevicePageWindow::DevicePageWindow(QWidget *parent, HIDDevice *device)
    : HIDDeviceUI(parent, device)
{
    // The shell has read the new language's hints before it says the language changed.
    connect(this, &HIDDeviceUI::languageChanged, this, [this] {
        if (!shownHintKey.isEmpty())
            hint(shownHintKey);
    });
    connect(HidWrites::instance(), &HidWrites::notTaken, this,
            [this](const QString &path, quint16, quint16 productId) { noteNotTaken(path, productId); });
    connect(HidWrites::instance(), &HidWrites::held, this, [this](const QString &, quint16, quint16 productId, bool on) {
        if (isOwnDevice(productId))
            setHeld(on);
    });
}

namespace {
// While a change on the device waits: the user's input to the whole window the device's window
// lies in (the settings window, whose every road reaches the devices too) is held, and so are
// the device window's own timers, each of which fires once when the change has ended. The
// devices' own timers are held for every device (HIDDevice).
class ChangeHold : public QObject
{
public:
    explicit ChangeHold(QWidget *held) : QObject(held), window(held), input(held->window(), this)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ChangeHold() override
    {
        for (const QPointer<QTimer> &timer : std::as_const(owed)) {
            if (!timer || !timer->isActive())
                continue;
            if (timer->isSingleShot())
                timer->stop();
            QMetaObject::invokeMethod(timer, "timeout", Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        auto *timer = qobject_cast<QTimer *>(watched);
        if (!timer || timer->parent() != window)
            return false;
        if (!owed.contains(timer))
            owed.append(timer);
        return true;
    }

private:
    QWidget *window;
    InputHold input;
    QList<QPointer<QTimer>> owed;
};
} // namespace

void DevicePageWindow::setHeld(bool on)
{
    const bool was = heldInterfaces > 0;
    heldInterfaces = std::max(0, heldInterfaces + (on ? 1 : -1));
    const bool now = heldInterfaces > 0;
    if (was == now)
        return;
    if (now) {
        inputHold = new ChangeHold(this);
    } else {
        delete inputHold;
        inputHold = nullptr;
    }
    auto *root = qmlView ? qobject_cast<QQuickItem *>(qmlView->rootObject()) : nullptr;
    if (now && !busyShield && root) {
        // Beside the page's own components, whichever tree the page came from.
        QQmlComponent component(qmlView->engine(), qmlView->source().resolved(QUrl(QStringLiteral("../common/BusyShield.qml"))));
        QObject *made = component.beginCreate(qmlView->pageContext());
        if (auto *item = qobject_cast<QQuickItem *>(made)) {
            item->setParentItem(root);
            item->setProperty("mouse", inherits("MousePageWindow"));
            component.completeCreate();
            busyShield = item;
        } else {
            qCWarning(lcDeviceWindow) << "no busy shield:" << component.errorString();
            delete made;
        }
    }
    if (busyShield)
        busyShield->setProperty("active", now);
}

bool DevicePageWindow::isOwnDevice(quint16 productId) const
{
    const int id = const_cast<DevicePageWindow *>(this)->deviceType();
    for (const HIDDevice::ClassEntry &entry : HIDDevice::classTable()) {
        if (entry.deviceId == id)
            return quint16(entry.argument & 0xFFFF) == productId;
    }
    return false;
}

void DevicePageWindow::noteNotTaken(const QString &path, quint16 productId)
{
    if (pendingFailure || !isOwnDevice(productId))
        return;
    pendingFailure = PendingFailure{path, tellCount, QThread::currentThread()->loopLevel(),
                                    HidWrites::instance()->takenThisTurn(path) > 0};
    QTimer::singleShot(0, this, &DevicePageWindow::endOfChange);
}

DevicePageWindow::FailureEnd DevicePageWindow::failureEnd() const
{
    if (!pendingFailure)
        return FailureEnd::Refused;
    for (const HidDeviceInfo &info : HidBus::instance()->enumerate(0, 0)) {
        if (info.path == pendingFailure->path)
            return FailureEnd::Refused;
    }
    return pendingFailure->partly ? FailureEnd::GonePartWay : FailureEnd::GoneBefore;
}

QString DevicePageWindow::failureSentence(FailureEnd end) const
{
    const bool mouse = inherits("MousePageWindow");
    switch (end) {
    case FailureEnd::Refused:
        return mouse ? tr("The mouse did not take the change; the page shows what it holds.")
                     : tr("The keyboard did not take the change; the page shows what it holds.");
    case FailureEnd::GoneBefore:
        return mouse ? tr("The mouse went away before the change reached it.")
                     : tr("The keyboard went away before the change reached it.");
    case FailureEnd::GonePartWay:
        break;
    }
    return mouse ? tr("The mouse went away while the change was sent to it, so what it holds is not known; it is read "
                      "again when the mouse is plugged in again.")
                 : tr("The keyboard went away while the change was sent to it, so what it holds is not known; it is "
                      "read again when the keyboard is plugged in again.");
}

void DevicePageWindow::endOfChange()
{
    if (!pendingFailure)
        return;
    if (QThread::currentThread()->loopLevel() > pendingFailure->loopLevel) {
        // A pause of the change: told as soon as the change is back in its loop.
        HidWrites::lookAgainLater(this, 20, [this] { endOfChange(); });
        return;
    }
    const QString text = failureSentence(failureEnd());
    const bool told = tellCount != pendingFailure->toldBefore || pendingFailure->judgedTaken;
    pendingFailure.reset();
    if (told)
        return;
    tell(text);
    emit toldForTheChange(text);
    emit notTaken();
}

DevicePageWindow::~DevicePageWindow()
{
    // Tested again, as the developer file may have come or gone while the window was open.
    if (!packFile.isEmpty() && !isDeveloperMode())
        QResource::unregisterResource(packFile);
}

bool DevicePageWindow::isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

void DevicePageWindow::buildPage(const PageSetup &setup)
{
    pageProfileFiles = setup.profileFiles;
    pageSettings = setup.settings;
    FilePanes::Config panesConfig;
    panesConfig.modelName = setup.modelName;
    panesConfig.settings = setup.settings;
    panesConfig.translationContext = setup.translationContext;
    panesConfig.findObject = [this](const QString &name) { return qmlView ? qmlView->findObject(name) : nullptr; };
    panesConfig.dialogParent = this;
    panesConfig.keysPlaying = [this](const QStringList &files) { return keysPlaying(files); };
    panesConfig.releaseMacros = [this](const QStringList &files) { return releaseMacros(files); };
    panes = new FilePanes(panesConfig, this);
    editorConfig.settingsFolder = setup.soundSettingsFolder;
    editorConfig.findObject = panesConfig.findObject;
    connect(panes, &FilePanes::fileRenamed, this,
            [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
                pageFileRenamed(kind, from, to);
                // A key that plays the macro shows it by its new name at once.
                if (kind == FilePanes::MacroFile && keysPlaying({to}) > 0)
                    refreshProfileMenu();
            });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        pageFileRemoved(kind, path);
        if (kind == FilePanes::MacroFile)
            forgetRemovedMacro(path);
    });

    const QString page = setup.packFolder + QLatin1Char('/') + setup.packKey + QStringLiteral(".qml");
    packFile = ProgramFolder::filePath(setup.packKey + QStringLiteral(".qrs"));
    QUrl source;
    const QString developerPage = ProgramFolder::filePath(QStringLiteral("qml/") + page);
    // A developer tree without this page (one assembled when the packs are built) would leave a
    // blank window without its way back: the pack's page is shown instead.
    if (isDeveloperMode() && QFile::exists(developerPage)) {
        source = QUrl::fromLocalFile(developerPage);
        // Compiled anew for every window, so that an edited page shows when its window opens.
        qmlView = new QmlView(this);
    } else {
        if (isDeveloperMode())
            qCWarning(lcDeviceWindow) << "developer mode: no" << developerPage << "- the pack's page is shown";
        QResource::registerResource(packFile);
        source = QUrl(QStringLiteral("qrc:/") + page);
        qmlView = QmlView::forPack(setup.packFolder, packFile, this);
    }
    qmlView->setGeometry(0, 0, 1024, 690);
    // The names the page is given once it is made are there from the start, empty as the pages
    // take them: giving one then reads again only what uses it, where a name new to the page
    // has every binding of the page read again. A page made with the window published
    // (publishedWhileMade) is spared even that.
    qmlView->pageContext()->setContextProperties(
        {{QStringLiteral("DraskWidget"), QVariant::fromValue<QObject *>(setup.publishedWhileMade ? this : nullptr)},
         {QStringLiteral("listedName"), QString()}});
    qmlView->load(source, QStringLiteral("DraskWidget"), this);
    // A keyboard the program plays the keys of: its Enter with a countdown starts the
    // countdown, and leaves alone the button the last click gave the keys to.
    qmlView->setKeptFromButtons([this](const QKeyEvent &event) {
        // The virtual-key codes of Space and of both Enter keys.
        return takesKeyOnComputer(event.key() == Qt::Key_Space ? 0x20 : 0x0D);
    });

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }
    pointFileBrowsers(setup);
}

SoundEditor *DevicePageWindow::editor()
{
    if (!soundEditor) {
        soundEditor = new SoundEditor(editorConfig, this);
        // A sound file is let go of by the editor before it is removed.
        if (panes)
            panes->setSoundEditor(soundEditor);
    }
    return soundEditor;
}

void DevicePageWindow::pageFileRenamed(FilePanes::FileKind, const QString &, const QString &) {}

void DevicePageWindow::pageFileRemoved(FilePanes::FileKind, const QString &) {}

namespace {

// Far more than any family's profile file: what is judged of a larger one is its start.
constexpr qint64 MostProfileFileBytes = 1 << 22;

// Whether a key's arguments name one of the files (absolute paths): families keep the file from
// the program folder or as it stands.
bool playsOneOf(const QStringList &arguments, const QStringList &files)
{
    return !arguments.isEmpty() && !arguments.constFirst().isEmpty()
           && files.contains(QFileInfo(QDir(ProgramFolder::path()), arguments.constFirst()).absoluteFilePath());
}

} // namespace

int DevicePageWindow::keysPlaying(const QStringList &macroFiles) const
{
    QStringList wanted;
    for (const QString &f : macroFiles)
        wanted << QFileInfo(f).absoluteFilePath();
    int keys = 0;
    // Profiles are numbered from 0 up to the first the device has not.
    for (int profileNo = 0;; ++profileNo) {
        const std::unique_ptr<PageProfile> p = pageProfile(profileNo);
        if (!p)
            break;
        for (int key = 0; key < pageKeyCount(); ++key) {
            if (playsOneOf(p->keyArguments(key), wanted))
                ++keys;
        }
    }
    return keys;
}

bool DevicePageWindow::releaseMacros(const QStringList &macroFiles)
{
    QStringList kept;
    bool changed = false;
    for (const QString &file : macroFiles) {
        if (keysPlaying({file}) == 0)
            continue;
        // The family gives the keys their own function back; a key the device did not take
        // that on still plays the file, and keeps its name.
        pageFileRemoved(FilePanes::MacroFile, file);
        forgetRemovedMacro(file);
        changed = true;
        if (keysPlaying({file}) > 0)
            kept << QFileInfo(file).fileName();
    }
    // The page shows the keys as they are now.
    if (changed)
        refreshProfileMenu();
    if (kept.isEmpty())
        return true;
    tell(tr("%1 was not removed: the device did not give its keys their own function back, and they still play "
            "it.").arg(kept.join(QStringLiteral(", "))));
    return false;
}

void DevicePageWindow::forgetRemovedMacro(const QString &path)
{
    const QStringList removed{QFileInfo(path).absoluteFilePath()};
    for (int profileNo = 0;; ++profileNo) {
        const std::unique_ptr<PageProfile> p = pageProfile(profileNo);
        if (!p)
            break;
        for (int key = 0; key < pageKeyCount(); ++key) {
            // A key the device still plays the macro on keeps the name of what it plays.
            if (playsOneOf(p->keyArguments(key), removed) && p->isDefaultKey(key))
                p->setKeyArguments(key, QStringList());
        }
    }
}

QString DevicePageWindow::checkKelmVersion()
{
    QString version;
    if (kelmWindow) {
        if (!kelmVersionCheckEnd().isEmpty())
            DeviceShell::instance()->askOnlineAgain();
        QMetaObject::invokeMethod(kelmWindow, "takeOnlineVersion", Q_RETURN_ARG(QString, version));
    }
    return version;
}

bool DevicePageWindow::updateKelm()
{
    bool result = false;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "saveThenCheckForUpdate", Q_RETURN_ARG(bool, result));
    return result;
}

QString DevicePageWindow::checkFWVersion()
{
    DeviceShell *shell = DeviceShell::instance();
    if (!shell->firmwareCheckEnd(deviceType()).isEmpty())
        shell->askOnlineAgain();
    return shell->takeFirmwareVersion(deviceType());
}

QString DevicePageWindow::kelmVersionCheckEnd()
{
    QString ended;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "onlineVersionEnd", Q_RETURN_ARG(QString, ended));
    return ended;
}

QString DevicePageWindow::firmwareCheckEnd()
{
    return DeviceShell::instance()->firmwareCheckEnd(deviceType());
}

void DevicePageWindow::startPackCheck(const QString &displayName)
{
    VersionCheck::startPackCheck(
        this, displayName, [this] { return qmlView->objectProperty(QString(), "version").toInt(); },
        [window = QPointer<DevicePageWindow>(this)](const QString &why) {
            // The automatic check keeps quiet; the user's own gets an answer, also when the
            // automatic one took its place while it ran.
            if (window && std::exchange(window->packCheckAsked, false))
                window->tell(why.isEmpty() ? tr("No new pages are available.") : why);
        });
}

bool DevicePageWindow::hasPageCheck() const
{
    return metaObject()->indexOfMethod("autoCheckQrsVersion()") >= 0;
}

QString DevicePageWindow::macroTextProblem(QStringList lines) const
{
    return Macro::firstLineProblem(lines);
}

void DevicePageWindow::checkForNewPages()
{
    packCheckAsked = true;
    if (!QMetaObject::invokeMethod(this, "autoCheckQrsVersion")) {
        packCheckAsked = false;
        tell(tr("This device has no pages to update."));
    }
}

QString DevicePageWindow::hotKeyText(int modifiers, int key, quint32 nativeScanCode)
{
    // Some keys have no name with a modifier held (Ctrl+Pause is Break): the key itself counts.
    if ((key == 0 || key == Qt::Key_unknown) && nativeScanCode)
        key = ShortcutBackend::instance()->keyOfScanCode(nativeScanCode);
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
    case 0:
        return QString();
    default:
        break;
    }
    const Qt::KeyboardModifiers kept = Qt::KeyboardModifiers(modifiers)
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier);
    return QKeySequence(QKeyCombination(kept, Qt::Key(key))).toString(QKeySequence::PortableText);
}

QString DevicePageWindow::hotKeyRefusal()
{
    return ProfileHotKey::lastRefusal();
}

QString DevicePageWindow::hotKeyNotice(QString keySequence)
{
    return keySequence.isEmpty() ? QString() : DeviceShell::instance()->hotKeyNotice(keySequence);
}

QString DevicePageWindow::foregroundWithoutProgram()
{
    return DeviceShell::instance()->foregroundWithoutProgram();
}

void DevicePageWindow::programCheckEnded(QString version, QString why)
{
    panes->removeOsd();
    qmlView->call(QStringLiteral("pageFirmware"), "programCheckEnded", {version, why});
}

QPoint DevicePageWindow::getCursorPos()
{
    return QCursor::pos();
}

bool DevicePageWindow::isMouseLButtonClickedGlobally()
{
    // A press that is over before the page asks still counts: the toggle state flipped.
    DesktopInput *input = DesktopInput::instance();
    return input && input->sample().downOrToggled(VirtualKey::LButton);
}

void DevicePageWindow::pointFileBrowsers(const PageSetup &setup)
{
    if (!setup.settings)
        return;
    browserFolders[BrowserRow::Macro] = setup.macroFolder;
    browserFolders[BrowserRow::Sound] = setup.soundFolder;
    browserFolders[BrowserRow::Timer] = setup.timerFolder;
    pointedBrowsers.clear();
    pageMade();
}

void DevicePageWindow::pageMade()
{
    const QSettings *settings = pageSettings;
    if (!settings || !qmlView)
        return;
    for (const BrowserRow &row : Browsers) {
        const QString object = QString::fromLatin1(row.object);
        if (pointedBrowsers.contains(object))
            continue;
        const bool made = qmlView->findObject(object);
        if (row.optional && !made)
            continue;
        const QString fallback = browserFolders[row.folder];
        // The sound editor's browser has its own key.
        const QString key = object == QLatin1String("fbSoundFileEdit") ? QStringLiteral("Paths/fbSoundFileEditPath")
                                                                         : QStringLiteral("Paths/") + object;
        QString path = ProgramFolder::path() + QLatin1Char('/') + settings->value(key, fallback).toString();
        // Only a folder among the program's folders is made.
        if (!QDir(path).exists() && !UserFolders::confine(path, UserFolders::all(), true).isEmpty())
            QDir().mkdir(path);
        // A kept folder outside the program's folders gives the pane its own one back.
        if (!UserFolders::holdsFolder(path)) {
            path = ProgramFolder::path() + QLatin1Char('/') + fallback;
            if (!QDir(path).exists())
                QDir().mkdir(path);
        }
        if (!made)
            continue;
        pointedBrowsers.insert(object);
        qmlView->setObjectProperty(object, "path", path);
        qmlView->setObjectProperty(object, "dirName", QStringLiteral("."));
        qmlView->call(object, "refresh");
    }
}

void DevicePageWindow::sendProfileNames()
{
    for (int i = 0;; ++i) {
        const std::unique_ptr<PageProfile> p = pageProfile(i);
        if (!p)
            break;
        const QVariantList args{i, p->name()};
        qmlView->call(QStringLiteral("menu"), "setProfileName", args);
        qmlView->call(QStringLiteral("menu2"), "setProfileName", args);
    }
}

void DevicePageWindow::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
}

QString DevicePageWindow::askFileName(FileDialog kind, const QString &caption, const QString &start,
                                      const QString &filter)
{
    FileDialogs *dialogs = FileDialogs::instance();
    if (kind == FileDialog::Open)
        return dialogs->openFile(this, caption, start, filter);
    return dialogs->saveFile(this, caption, start, filter);
}

void DevicePageWindow::setMenuCurrentProfile(int index)
{
    qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {index});
}

void DevicePageWindow::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

// --- profile hooks a family's window fills in ---

std::unique_ptr<PageProfile> DevicePageWindow::pageProfile(int) const
{
    return nullptr;
}

int DevicePageWindow::pageKeyCount() const
{
    return 0;
}

uint DevicePageWindow::keyStateMarks(int)
{
    return 0;
}

bool DevicePageWindow::importProfileFile(int, const QString &)
{
    return false;
}

QString DevicePageWindow::exportRefusal(int)
{
    return QString();
}

QString DevicePageWindow::mouseNotReadForExport()
{
    return tr("The profile was not exported: the mouse could not be read when it was connected. Connect it "
              "again; once it is read, the profile can be exported.");
}

bool DevicePageWindow::exportProfileFile(int, const QString &)
{
    return false;
}

void DevicePageWindow::profileChanged(int profileNo)
{
    if (profileNo == currentProfileNumber())
        refreshProfileMenu();
}

int DevicePageWindow::currentProfileNumber() const
{
    return -1;
}

// --- profiles ---

QString DevicePageWindow::programsQuestion(int profileNo, const QString &fileName,
                                           const std::optional<QStringList> &filePrograms) const
{
    const std::unique_ptr<PageProfile> p = pageProfile(profileNo);
    if (!p || !filePrograms)
        return QString();
    QStringList now;
    for (int i = 0; i < MatchCount; ++i)
        now << p->matchApplication(i);
    QStringList coming = *filePrograms;
    now.removeAll(QString());
    coming.removeAll(QString());
    if (now.isEmpty())
        return QString();
    QStringList a = now;
    QStringList b = coming;
    a.sort();
    b.sort();
    if (a == b)
        return QString();
    return tr("Loading %1 replaces the programs that switch to %2 (%3) with those of the file (%4). Load it?")
        .arg(fileName, p->name(), now.join(QStringLiteral(", ")),
             coming.isEmpty() ? tr("none") : coming.join(QStringLiteral(", ")));
}

QString DevicePageWindow::profileLoad(uchar profileNo)
{
    const ProfileFiles &files = pageProfileFiles;
    if (!pageProfile(profileNo) || files.extension.isEmpty())
        return QString();
    // The dialog starts in the folder, so it is there.
    QDir().mkpath(files.folder);
    const QString file = askFileName(FileDialog::Open, tr("Load Profile"), files.folder,
                                     tr("Profiles (*.") + files.extension + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    // A file of another model is refused by name before any of it is read into the device; one
    // of another edition of the design is asked about. What cannot be opened the family tells.
    QFile bytes(info.absoluteFilePath());
    if (bytes.open(QIODevice::ReadOnly)) {
        const ProfileFileKinds::Verdict v = ProfileFileKinds::judge(deviceType(), info.fileName(), bytes.read(MostProfileFileBytes));
        bytes.close();
        if (v.what == ProfileFileKinds::Verdict::Foreign) {
            tell(v.text);
            return QString();
        }
        if (v.what == ProfileFileKinds::Verdict::OtherEdition
            && DeviceShell::instance()->showMessage(6, v.text, tr("Yes"), tr("No")) != 0) {
            tell(tr("%1 was not loaded; nothing was changed.").arg(info.fileName()));
            return QString();
        }
        // The load gives the profile the file's programs: programs the user set are not replaced
        // unasked.
        if (const QString question = programsQuestion(profileNo, info.fileName(), v.programs);
            !question.isEmpty() && DeviceShell::instance()->showMessage(6, question, tr("Yes"), tr("No")) != 0) {
            tell(tr("%1 was not loaded; nothing was changed.").arg(info.fileName()));
            return QString();
        }
    }
    // A refused file changed nothing; the page must not show it as loaded.
    if (!importProfileFile(profileNo, info.absoluteFilePath()))
        return QString();
    profileChanged(profileNo);
    tell(tr("Profile loaded from %1.").arg(info.fileName()));
    return files.nameToFirstDot ? info.fileName().section(QLatin1Char('.'), 0, 0) : info.completeBaseName();
}

QString DevicePageWindow::fileNotWritten(QString fileName) const
{
    const QString reason = FileWrite::lastReason();
    return reason.isEmpty() ? QString() : FileWrite::notWritten(fileName, reason);
}

QString DevicePageWindow::profileSave(uchar profileNo)
{
    const ProfileFiles &files = pageProfileFiles;
    const std::unique_ptr<PageProfile> p = pageProfile(profileNo);
    if (!p || files.extension.isEmpty())
        return QString();
    // Refused before a file is chosen: nothing there is touched.
    if (const QString why = exportRefusal(profileNo); !why.isEmpty()) {
        tell(why);
        return QString();
    }
    QDir().mkpath(files.folder);
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    QString name = p->name();
    name.replace(unsafe, QStringLiteral(" "));
    // With the extension, so that Load lists the file and takes it; a long profile name is cut
    // to what the file system takes.
    const QString file = askFileName(FileDialog::Save, tr("Export Profile"),
                                     files.folder + QLatin1Char('/')
                                         + FileDialogs::fittedName(files.folder, name, files.extension),
                                     tr("Profiles (*.") + files.extension + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    QString path = QFileInfo(file).absoluteFilePath();
    // A name typed without an extension gets the family's, as the save dialog's filter says.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + files.extension;
    if (const QString why = FileDialogs::nameRefusal(path); !why.isEmpty()) {
        tell(tr("The profile was not exported: %1").arg(why));
        return QString();
    }
    // A file that was not written must not be shown as saved.
    FileWrite::forgetReason();
    if (!exportProfileFile(profileNo, path)) {
        if (const QString why = fileNotWritten(path); !why.isEmpty())
            tell(tr("The profile was not exported: %1").arg(why));
        else
            tell(tr("The profile was not exported: %1 could not be written.").arg(QFileInfo(path).fileName()));
        return QString();
    }
    // A load of it on another edition of the design then knows it for this model's.
    ProfileFileKinds::noteExport(deviceType(), path);
    tell(tr("Profile exported to %1.").arg(QFileInfo(path).fileName()));
    return path;
}

bool DevicePageWindow::profileRename(uchar profileNo, QString, QString to)
{
    const std::unique_ptr<PageProfile> p = pageProfile(profileNo);
    if (!p || to.isEmpty())
        return false;
    p->setName(to);
    return true;
}

QString DevicePageWindow::getProfileMatch(int profileNo, int matchAPId)
{
    const std::unique_ptr<PageProfile> p = profileNo >= 0 ? pageProfile(profileNo) : nullptr;
    return p && matchAPId >= 0 && matchAPId < MatchCount ? p->matchApplication(matchAPId) : QString();
}

QString DevicePageWindow::setProfileMatch(int profileNo, int matchAPId, QString fileName)
{
    const std::unique_ptr<PageProfile> p = profileNo >= 0 ? pageProfile(profileNo) : nullptr;
    if (p && matchAPId >= 0 && matchAPId < MatchCount)
        p->setMatchApplication(matchAPId, fileName);
    return fileName;
}

// --- keys and notifiers of the current profile ---

uint DevicePageWindow::getKeyState(uint keyId)
{
    const std::unique_ptr<PageProfile> p = pageProfile(-1);
    if (!p || keyId >= uint(pageKeyCount()))
        return 0;
    const int key = int(keyId);
    uint state = 0;
    if (keyFunctionsKnown() && !p->isDefaultKey(key))
        state |= 1;
    if (p->hasNotifier(key))
        state |= 2;
    return state | keyStateMarks(key);
}

QVariantList DevicePageWindow::getNotifier(uint keyId)
{
    const std::unique_ptr<PageProfile> p = pageProfile(-1);
    return p && keyId < uint(pageKeyCount()) ? p->notifier(int(keyId)) : QVariantList();
}

void DevicePageWindow::setNotifier(uint keyId, QVariantList items)
{
    const std::unique_ptr<PageProfile> p = pageProfile(-1);
    if (p && keyId < uint(pageKeyCount()))
        p->setNotifier(int(keyId), items);
}

bool DevicePageWindow::isTimerNotifier(uint keyId)
{
    const std::unique_ptr<PageProfile> p = pageProfile(-1);
    return p && keyId < uint(pageKeyCount()) && p->isTimerNotifierOn(int(keyId));
}

uint DevicePageWindow::measurementScaleIndex() const
{
    const QSettings *settings = pageSettings;
    return settings ? settings->value(QStringLiteral("Paths/measurementScaleCurrentIndex"), 0).toUInt() : 0;
}

void DevicePageWindow::setMeasurementScaleIndex(uint index)
{
    if (QSettings *settings = pageSettings) {
        settings->setValue(QStringLiteral("Paths/measurementScaleCurrentIndex"), index);
        FileWrite::saveSettings(*settings);
    }
}

// --- recording ---

bool DevicePageWindow::startRecording()
{
    return false;
}

QStringList DevicePageWindow::recordedLines(int, bool, bool)
{
    return {};
}

bool DevicePageWindow::macroRecordStart()
{
    return startRecording();
}

QStringList DevicePageWindow::macroRecordStop(int option, bool ignoreMouse)
{
    QStringList lines = recordedLines(option, ignoreMouse, true);
    // The recorder drops the last event; when the release of the click on the stop button came
    // in before the stop, its press is left over at the end, without a release and at wherever
    // the recorder last saw the pointer. It is not the user's.
    const QString press = QStringLiteral("Send {%1 down}").arg(KEY_LBUTTON);
    if (!lines.isEmpty() && lines.last() == press) {
        lines.removeLast();
        if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("Sleep, ")))
            lines.removeLast();
        if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("MouseMove, ")))
            lines.removeLast();
    }
    return keysLetGo(lines, option);
}

QStringList DevicePageWindow::macroRecordStopByKey(int option, bool ignoreMouse)
{
    // The recorder's stop leaves out its last event as the stopping click: the lines are read
    // whole before it. The recorder may have seen Esc go down, and up, before the page did:
    // those lines go, each with the pause before it.
    QStringList lines = recordedLines(option, ignoreMouse, false);
    recordedLines(option, ignoreMouse, true);
    const qsizetype down = lines.lastIndexOf(QStringLiteral("Send {%1 down}").arg(KEY_ESC));
    if (down >= 0) {
        const QString up = QStringLiteral("Send {%1 up}").arg(KEY_ESC);
        for (qsizetype i = lines.size() - 1; i >= down; --i) {
            if (i != down && lines.at(i) != up)
                continue;
            lines.removeAt(i);
            if (i > 0 && lines.at(i - 1).startsWith(QLatin1String("Sleep, ")))
                lines.removeAt(--i);
        }
    }
    return keysLetGo(lines, option);
}

QStringList DevicePageWindow::parseMacroRecords(int option, bool ignoreMouse)
{
    return recordedLines(option, ignoreMouse, false);
}

// --- answers ---

void DevicePageWindow::tell(QString text)
{
    if (text.isEmpty())
        return;
    lastAnswer = text;
    ++tellCount;
    panes->addOsd(text);
    emit answered(text);
}

bool DevicePageWindow::tellUnlessTaken(bool taken, const QString &text)
{
    if (taken && pendingFailure)
        pendingFailure->judgedTaken = true;
    if (!taken) {
        // Cut off part way, the device may hold the change in part: that is said, not that it
        // kept what it had.
        const bool partWay = pendingFailure && pendingFailure->partly && failureEnd() == FailureEnd::GonePartWay;
        tell(partWay ? failureSentence(FailureEnd::GonePartWay) : text);
        emit notTaken();
    }
    return taken;
}

bool DevicePageWindow::runChange(HidChange &change, const QString &text)
{
    return tellUnlessTaken(change.run() == HidChange::End::Taken, text);
}

bool DevicePageWindow::tellGoneUnanswered()
{
    for (const HidDeviceInfo &info : HidBus::instance()->enumerate(0, 0)) {
        if (isOwnDevice(info.productId))
            return false;
    }
    const QString text = failureSentence(FailureEnd::GonePartWay);
    // The change and the page's reads after it meet the same unplug: said once.
    if (lastAnswer != text) {
        tell(text);
        emit notTaken();
    }
    return true;
}

DevicePageWindow::SwitchEnd DevicePageWindow::switchEnd(bool sent, std::optional<int> reported, int asked)
{
    if (reported)
        return *reported == asked ? SwitchEnd::Taken : SwitchEnd::Refused;
    // A request that never went out left the device where it was.
    return sent ? SwitchEnd::Unanswered : SwitchEnd::Refused;
}

void DevicePageWindow::tellSwitch(SwitchEnd end, int profileNo, bool mouse)
{
    const int shown = profileNo + 1;
    if (end == SwitchEnd::Refused)
        tell(mouse ? tr("The mouse did not switch to Profile %1.").arg(shown)
                   : tr("The keyboard did not switch to Profile %1.").arg(shown));
    else if (end == SwitchEnd::Unanswered)
        tell(mouse ? tr("The mouse did not answer whether it switched to Profile %1; which profile it is on is "
                        "not known until it is plugged in again.").arg(shown)
                   : tr("The keyboard did not answer whether it switched to Profile %1; which profile it is on "
                        "is not known until it is plugged in again.").arg(shown));
    if (end != SwitchEnd::Taken)
        emit notTaken();
}

void DevicePageWindow::tellSwitch(QObject *window, SwitchEnd end, int profileNo, bool mouse)
{
    if (auto *page = qobject_cast<DevicePageWindow *>(window))
        page->tellSwitch(end, profileNo, mouse);
}

bool DevicePageWindow::startRecordingSound()
{
    if (editor()->startRecordingSound())
        return true;
    tell(tr("Recording did not start: no microphone was found."));
    return false;
}

// --- questions, hints, hot keys ---

int DevicePageWindow::askQuestion(int type)
{
    // Empty texts: the page gives the question its words.
    return DeviceShell::instance()->showMessage(type, QString(), QString(), QString(), QString(), 0);
}

int DevicePageWindow::askKeyDisable()
{
    return askQuestion(2);
}

int DevicePageWindow::askTimerDisable()
{
    return askQuestion(5);
}

QString DevicePageWindow::hint(QString key)
{
    shownHintKey = key;
    QString text = key;
    if (kelmWindow) {
        QString found;
        if (QMetaObject::invokeMethod(kelmWindow, "hintText", Q_RETURN_ARG(QString, found), Q_ARG(QString, key)))
            text = found;
    }
    qmlView->setObjectProperty(QStringLiteral("txtHint"), "text", text);
    return text;
}

QString DevicePageWindow::takeIntoFolder(QString file, QString folder)
{
    const QFileInfo source(file);
    const QString name = source.fileName();
    const QString into = UserFolders::confine(folder + QLatin1Char('/') + name, UserFolders::all());
    if (!source.isFile() || name.isEmpty() || into.isEmpty()) {
        tell(tr("%1 cannot be used: it cannot be copied into the program's folders.").arg(name));
        return QString();
    }
    if (QFileInfo(into) == source)
        return into;
    if (QFileInfo::exists(into)) {
        const int answer = DeviceShell::instance()->showMessage(
            6, tr("The folder already holds a file named %1. Replace it with the chosen one?").arg(name), tr("Replace"),
            tr("Cancel"));
        if (answer != 0)
            return QString();
    }
    // The file in the folder is replaced only by a whole copy.
    QString error;
    if (!FileWrite::copy(source.absoluteFilePath(), into, &error)) {
        tell(tr("%1 could not be copied into the folder: %2").arg(name, FileWrite::notWritten(into, error)));
        return QString();
    }
    tell(tr("%1 was copied into the folder %2.").arg(name, QFileInfo(into).absoluteDir().dirName()));
    return into;
}

void DevicePageWindow::startSettingProfileHotKey()
{
    ProfileHotKey::setTyping(true);
    DeviceShell::instance()->clearGlobalShortcuts();
}

void DevicePageWindow::endSettingProfileHotKey()
{
    ProfileHotKey::setTyping(false);
    DeviceShell::instance()->registerGlobalShortcuts();
}

void DevicePageWindow::closeDevice()
{
    DeviceShell::instance()->closeDevice(deviceType());
}

void DevicePageWindow::releasePage()
{
    delete soundEditor;
    soundEditor = nullptr;
    if (panes)
        panes->setSoundEditor(nullptr);
    delete qmlView;
    qmlView = nullptr;
}

void DevicePageWindow::showKeyMapAndSkin(const QString &skinFolder)
{
    qmlView->setObjectProperty(QString(), "keyMap",
                               ProgramFolder::settings()->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    const QString skin = ProgramFolder::path() + QStringLiteral("/skin/") + skinFolder + QLatin1Char('/');
    if (QDir(skin).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skin);
}
