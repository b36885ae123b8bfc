#include "framework/devicewindow/filepanes.h"

#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/filedialogs.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/devicewindow/userfolders.h"
#include "framework/devicewindow/wavefile.h"
#include "framework/devicewindow/windowtext.h"
#include "framework/folderlisting.h"
#include "framework/invokebyname.h"
#include "framework/macro.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/timerfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcDeviceWindow, "kelm.framework")

namespace {

const char *const folderMessageText = QT_TRANSLATE_NOOP(
    "DeviceWindow", "A dirname cannot be empty or contain any of the following characters: \\ / : * ? \" < > |");
const char *const fileMessageText = QT_TRANSLATE_NOOP(
    "DeviceWindow", "A filename cannot be empty or contain any of the following characters: \\ / : * ? \" < > |");

QString extensionOf(FilePanes::FileKind kind)
{
    switch (kind) {
    case FilePanes::MacroFile:
        return QStringLiteral("ahk");
    case FilePanes::TimerFile:
        return QStringLiteral("ini");
    case FilePanes::SoundFile:
        return QStringLiteral("wav");
    case FilePanes::OtherFile:
        break;
    }
    return QString();
}

QString folderOf(FilePanes::FileKind kind)
{
    switch (kind) {
    case FilePanes::MacroFile:
        return UserFolders::macro();
    case FilePanes::TimerFile:
        return UserFolders::timer();
    case FilePanes::SoundFile:
        return UserFolders::sound();
    case FilePanes::OtherFile:
        break;
    }
    return QString();
}

// Folders first, each emptied before it goes; a link is removed itself, never followed. Stops at
// the first entry that cannot be removed.
bool removeTree(const QString &path)
{
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::NoDotAndDotDot | QDir::System | QDir::Hidden | QDir::AllDirs | QDir::Files);
    for (const QFileInfo &entry : entries) {
        const bool ok = entry.isDir() && !entry.isSymLink() ? removeTree(entry.absoluteFilePath())
                                                            : QFile::remove(entry.absoluteFilePath());
        if (!ok)
            return false;
    }
    return dir.rmdir(dir.absolutePath());
}

// Whether the folder is one of the program's folders itself (Macro, Sound, ...), by canonical path.
bool isTopFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QStringList tops = UserFolders::all();
    return std::any_of(tops.cbegin(), tops.cend(),
                       [&](const QString &top) { return QFileInfo(top).canonicalFilePath() == canonical; });
}

bool isEntry(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

// The files below a folder, named from the path given (links to folders are not followed, as
// the removal does not follow them).
QStringList filesBelow(const QString &given, const QString &folder)
{
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::NoDotAndDotDot | QDir::System | QDir::Hidden | QDir::AllDirs | QDir::Files);
    for (const QFileInfo &entry : entries) {
        const QString named = given + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink())
            files += filesBelow(named, entry.absoluteFilePath());
        else
            files << named;
    }
    return files;
}

} // namespace

FilePanes::FilePanes(Config config, QObject *parent) : QObject(parent), config(std::move(config)) {}

FilePanes::~FilePanes() = default;

void FilePanes::setSoundEditor(SoundEditor *editor)
{
    soundEditor = editor;
}

FilePanes::FileKind FilePanes::kindOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == QLatin1String("ahk"))
        return MacroFile;
    if (suffix == QLatin1String("ini"))
        return TimerFile;
    if (suffix == QLatin1String("wav"))
        return SoundFile;
    return OtherFile;
}

QByteArray FilePanes::emptySoundFile()
{
    return WaveFile::emptySoundFile();
}

QString FilePanes::translated(const char *text) const
{
    return WindowText::translate(config.translationContext.constData(), text);
}

void FilePanes::folderMessage()
{
    DeviceShell::instance()->showMessage(6, translated(folderMessageText), QString(), QString(), QString(), 0);
}

void FilePanes::fileMessage()
{
    DeviceShell::instance()->showMessage(6, translated(fileMessageText), QString(), QString(), QString(), 0);
}

void FilePanes::notWrittenMessage(const QString &file)
{
    DeviceShell::instance()->showMessage(6, FileWrite::notWritten(file), QString(), QString(), QString(), 0);
}

bool FilePanes::removalAllowed(const QStringList &files, bool folder)
{
    QStringList macros;
    for (const QString &f : files) {
        if (kindOf(f) == MacroFile)
            macros << f;
    }
    const int keys = macros.isEmpty() || !config.keysPlaying ? 0 : config.keysPlaying(macros);
    if (keys <= 0)
        return true;
    // Counted in words: "Keys ...: 1." read like the name of a button.
    QString text;
    if (keys == 1)
        text = folder ? translated(QT_TRANSLATE_NOOP("DeviceWindow", "One key plays a macro of this folder. Removed, "
                                                                     "the key loses it. Remove it?"))
                      : translated(QT_TRANSLATE_NOOP("DeviceWindow", "One key plays this macro. Removed, the key "
                                                                     "loses it. Remove it?"));
    else
        text = (folder ? translated(QT_TRANSLATE_NOOP("DeviceWindow", "%1 keys play macros of this folder. Removed, "
                                                                      "they lose them. Remove it?"))
                       : translated(QT_TRANSLATE_NOOP("DeviceWindow", "%1 keys play this macro. Removed, they lose "
                                                                      "it. Remove it?")))
                   .arg(keys);
    return DeviceShell::instance()->showMessage(6, text, translated(QT_TRANSLATE_NOOP("DeviceWindow", "Remove")),
                                                translated(QT_TRANSLATE_NOOP("DeviceWindow", "Cancel")))
           == 0;
}

bool FilePanes::released(const QStringList &files)
{
    QStringList macros;
    for (const QString &f : files) {
        if (kindOf(f) == MacroFile)
            macros << f;
    }
    return macros.isEmpty() || !config.releaseMacros || config.releaseMacros(macros);
}

// ---- notices, sounds, links

void FilePanes::playSound(QString path)
{
    DeviceShell::instance()->playMusic(path);
}

void FilePanes::addOsd(QString msg, int position, int fontSize, uint msec, int color)
{
    OsdNotices *osd = OsdNotices::instance();
    if (!osd)
        return;
    osd->removeOsd(noticeId);
    noticeId = osd->showTextWithResult(msg, position, fontSize, int(qMin<uint>(msec, INT_MAX)), color);
}

void FilePanes::removeOsd()
{
    if (OsdNotices *osd = OsdNotices::instance(); osd && noticeId)
        osd->removeOsd(noticeId);
    noticeId = 0;
}

void FilePanes::openUrl(QString url)
{
    DeviceShell::instance()->openUrl(url);
}

void FilePanes::openExplorer(int type)
{
    QString folder;
    switch (type) {
    case 0:
        folder = ProgramFolder::filePath(QStringLiteral("Profile/") + config.modelName);
        break;
    case 1:
        folder = UserFolders::macro();
        break;
    case 2:
        folder = UserFolders::sound();
        break;
    case 3:
        folder = UserFolders::timer();
        break;
    default:
        return;
    }
    DeviceShell::instance()->openUrl(QUrl::fromLocalFile(folder).toString());
}

// ---- dialogs

QString FilePanes::chooseFile(QString filter)
{
    if (filter.isEmpty())
        filter = translated(QT_TRANSLATE_NOOP("DeviceWindow", "Files (*.*)"));
    return FileDialogs::instance()->openFile(config.dialogParent, translated(QT_TRANSLATE_NOOP("DeviceWindow", "Choose File")),
                                             ProgramFolder::path(), filter);
}

QString FilePanes::chooseDir()
{
    return FileDialogs::instance()->chooseFolder(config.dialogParent,
                                                 translated(QT_TRANSLATE_NOOP("DeviceWindow", "Choose File")),
                                                 ProgramFolder::path());
}

// ---- panes

void FilePanes::setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                       bool showFileExtension)
{
    showFolder(objectName, path, dirName, nameFilters, showFileExtension, nullptr, nullptr);
}

void FilePanes::refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                           bool showFileExtension, QStringList dirs, QStringList files)
{
    showFolder(objectName, path, dirName, nameFilters, showFileExtension, &dirs, &files);
}

void FilePanes::showFolder(const QString &objectName, const QString &path, const QString &dirName,
                           const QVariantList &nameFilters, bool showFileExtension, const QStringList *shownDirs,
                           const QStringList *shownFiles)
{
    std::optional<FolderListing::Listing> listing = FolderListing::list(
        path, dirName, FolderListing::texts(nameFilters), showFileExtension, ProgramFolder::path());
    if (!listing)
        return;
    QString shown = listing->path;
    if (listing->dirName != QLatin1String(".")) {
        if (!shown.endsWith(QLatin1Char('/')))
            shown += QLatin1Char('/');
        shown += listing->dirName;
    }
    // A pane never leaves the program's folders, neither up nor through a chosen folder.
    if (!UserFolders::holdsFolder(shown)) {
        qCWarning(lcDeviceWindow) << "folder outside the program's folders refused:" << shown;
        return;
    }
    // At the top of a pane's folder going up would leave it, whichever way the path was written.
    if (!UserFolders::holdsFolder(shown + QStringLiteral("/..")))
        listing->dirs.removeAll(QStringLiteral(".."));
    // Kept for the next window of the device; written on every call, synced with the file.
    if (config.settings) {
        const QString relative = QDir(ProgramFolder::path()).relativeFilePath(shown);
        config.settings->setValue(QStringLiteral("Paths/") + objectName, relative);
        // The sound editor's pane starts from a key of its own.
        if (objectName == QLatin1String("fbSoundFileEdit"))
            config.settings->setValue(QStringLiteral("Paths/fbSoundFileEditPath"), relative);
    }
    QObject *pane = config.findObject && !objectName.isEmpty() ? config.findObject(objectName) : nullptr;
    if (!pane)
        return;
    pane->setProperty("path", listing->path);
    pane->setProperty("dirName", listing->dirName);
    // The top of a pane's folder is neither renamed nor removed: its buttons say so at once.
    pane->setProperty("topFolder", isTopFolder(shown));
    shownPanes.insert(objectName, {listing->path, listing->dirName, nameFilters, showFileExtension, listing->dirs,
                                   listing->files});
    if (shownDirs && shownFiles && *shownDirs == listing->dirs && *shownFiles == listing->files)
        return;
    invokeByName(pane, "setItems", {QVariant(listing->dirs), QVariant(listing->files)}, nullptr);
}

void FilePanes::relistPanes()
{
    const QHash<QString, ShownPane> panes = shownPanes;
    for (auto it = panes.cbegin(); it != panes.cend(); ++it) {
        const ShownPane &p = it.value();
        // A pane whose folder went away is moved on by its page, not here.
        const QString folder = p.dirName == QLatin1String(".") ? p.path : p.path + QLatin1Char('/') + p.dirName;
        if (!QFileInfo(folder).isDir())
            continue;
        showFolder(it.key(), p.path, p.dirName, p.nameFilters, p.showFileExtension, &p.dirs, &p.files);
    }
}

// ---- folders

QString FilePanes::freeName(const QString &folder, const QString &word, const QString &extension,
                            bool foldersOnly) const
{
    const auto taken = [&](const QString &name) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        return foldersOnly ? info.isDir() : isEntry(info);
    };
    QString name = word + extension;
    for (int n = 2; taken(name); ++n)
        name = word + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
    return name;
}

QString FilePanes::newFolderName(QString absolutePath)
{
    return freeName(absolutePath, translated(QT_TRANSLATE_NOOP("DeviceWindow", "New folder")), QString(), true);
}

bool FilePanes::createFolder(QString absolutePath)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    if (QFileInfo(absolutePath).isDir())
        return false;
    const QString folder = UserFolders::confine(absolutePath, UserFolders::all(), true);
    if (folder.isEmpty()) {
        qCWarning(lcDeviceWindow) << "folder refused:" << absolutePath;
        folderMessage();
        return false;
    }
    if (!QDir().mkpath(folder)) {
        folderMessage();
        return false;
    }
    return true;
}

bool FilePanes::renameFolder(QString absolutePathFrom, QString absolutePathTo)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    const QString from = UserFolders::confine(absolutePathFrom, UserFolders::all());
    const QString to = UserFolders::confine(absolutePathTo, UserFolders::all());
    // A rename stays in its folder: a new name holding "/" would move the folder elsewhere.
    const bool allowed = !from.isEmpty() && !to.isEmpty() && QFileInfo(from).isDir()
                         && QFileInfo(from).absolutePath() == QFileInfo(to).absolutePath();
    if (!allowed)
        qCWarning(lcDeviceWindow) << "folder rename refused:" << absolutePathFrom << absolutePathTo;
    const QStringList inside = allowed ? filesBelow(QString(), from) : QStringList();
    if (!allowed || isEntry(QFileInfo(to)) || !QDir().rename(from, to)) {
        folderMessage();
        return false;
    }
    // Keys follow the files of the folder as they follow a file renamed alone.
    for (const QString &file : inside)
        emit fileRenamed(kindOf(file), absolutePathFrom + file, absolutePathTo + file);
    return true;
}

void FilePanes::rmdir(QString absolutePath)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    const QString folder = UserFolders::confine(absolutePath, UserFolders::all());
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        qCWarning(lcDeviceWindow) << "folder removal refused:" << absolutePath;
        return;
    }
    // Through a link only the link goes; the files stay where it pointed.
    const QStringList inside = info.isSymLink() ? QStringList() : filesBelow(absolutePath, folder);
    if (!removalAllowed(inside, true) || !released(inside))
        return;
    const bool removed = info.isSymLink() ? QFile::remove(folder) : removeTree(folder);
    if (!removed)
        qCWarning(lcDeviceWindow) << "folder not removed whole:" << absolutePath;
    // Keys give up the files that went, as they give up a file removed alone.
    for (const QString &file : inside) {
        if (!isEntry(QFileInfo(file)))
            emit fileRemoved(kindOf(file), file);
    }
}

// ---- files

QString FilePanes::duplicateFile(QString absolutePath)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    const QString source = UserFolders::confineTarget(absolutePath, UserFolders::all());
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        qCWarning(lcDeviceWindow) << "copy refused:" << absolutePath;
        return QString();
    }
    const QFileInfo info(absolutePath);
    const QString folder = info.absolutePath();
    const QString word = info.baseName() + QStringLiteral(" - ") + translated(QT_TRANSLATE_NOOP("DeviceWindow", "Copy"));
    const QString suffix = info.suffix();
    const auto taken = [&](const QString &name) { return isEntry(QFileInfo(folder + QLatin1Char('/') + name)); };
    QString name = word + QLatin1Char('.') + suffix;
    for (int n = 2; taken(name); ++n)
        name = word + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").") + suffix;
    // A copy that did not come about is told, never handed to the page as made.
    if (!FileWrite::copy(source, folder + QLatin1Char('/') + name)) {
        qCWarning(lcDeviceWindow) << "copy failed:" << absolutePath << name;
        notWrittenMessage(name);
        return QString();
    }
    return name;
}

void FilePanes::rmFile(QString absolutePath)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    if (DeviceShell::instance()->isMusicPlaying(absolutePath))
        return;
    const QString file = UserFolders::confine(absolutePath, UserFolders::all());
    const QFileInfo info(file);
    if (file.isEmpty() || (info.isDir() && !info.isSymLink())) {
        qCWarning(lcDeviceWindow) << "file removal refused:" << absolutePath;
        return;
    }
    const FileKind kind = kindOf(absolutePath);
    if (!removalAllowed({absolutePath}, false) || !released({absolutePath}))
        return;
    if (kind == SoundFile && soundEditor)
        soundEditor->setEditingSoundFile(QString());
    if (!QFile::remove(file)) {
        qCWarning(lcDeviceWindow) << "file not removed:" << absolutePath;
        return;
    }
    emit fileRemoved(kind, absolutePath);
}

QString FilePanes::newMacroFileName(QString absolutePath)
{
    return freeName(absolutePath, translated(QT_TRANSLATE_NOOP("DeviceWindow", "New Macro")), QStringLiteral(".ahk"),
                    false);
}

QString FilePanes::newTimerFileName(QString absolutePath)
{
    return freeName(absolutePath, translated(QT_TRANSLATE_NOOP("DeviceWindow", "New Timer")), QStringLiteral(".ini"),
                    false);
}

QString FilePanes::newSoundFileName(QString absolutePath)
{
    return freeName(absolutePath, translated(QT_TRANSLATE_NOOP("DeviceWindow", "New Sound")), QStringLiteral(".wav"),
                    false);
}

QString FilePanes::createMacroFile(QString absolutePath)
{
    return createFile(MacroFile, absolutePath);
}

QString FilePanes::createTimerFile(QString absolutePath)
{
    return createFile(TimerFile, absolutePath);
}

QString FilePanes::createSoundFile(QString absolutePath)
{
    return createFile(SoundFile, absolutePath);
}

QString FilePanes::createFile(FileKind kind, const QString &absolutePath)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    if (QFileInfo(absolutePath).baseName().isEmpty()) {
        fileMessage();
        return QString();
    }
    const QString extension = extensionOf(kind);
    QString target = absolutePath;
    if (QFileInfo(target).suffix() != extension)
        target += QLatin1Char('.') + extension;
    const QString name = QFileInfo(target).fileName();
    const QString file = UserFolders::confineTarget(target, {folderOf(kind)});
    if (file.isEmpty()) {
        qCWarning(lcDeviceWindow) << "file refused:" << target;
        fileMessage();
        return QString();
    }
    // An existing file keeps every byte; a new one is empty, a sound with the empty header.
    const QFileInfo info(file);
    if (info.isFile())
        return name;
    if (isEntry(info)) {
        fileMessage();
        return QString();
    }
    if (!writeFileAtomically(file, kind == SoundFile ? emptySoundFile() : QByteArray())) {
        notWrittenMessage(file);
        return QString();
    }
    return name;
}

QString FilePanes::renameMacroFile(QString absolutePathFrom, QString absolutePathTo)
{
    return renameFile(MacroFile, absolutePathFrom, absolutePathTo);
}

QString FilePanes::renameTimerFile(QString absolutePathFrom, QString absolutePathTo)
{
    return renameFile(TimerFile, absolutePathFrom, absolutePathTo);
}

QString FilePanes::renameSoundFile(QString absolutePathFrom, QString absolutePathTo)
{
    return renameFile(SoundFile, absolutePathFrom, absolutePathTo);
}

QString FilePanes::renameFile(FileKind kind, const QString &from, const QString &to)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    if (QFileInfo(to).baseName().isEmpty()) {
        fileMessage();
        return QString();
    }
    const QString extension = extensionOf(kind);
    QString target = to;
    if (QFileInfo(target).suffix() != extension)
        target += QLatin1Char('.') + extension;
    const QString name = QFileInfo(target).fileName();
    if (from == to)
        return name;
    const QString source = UserFolders::confine(from, {folderOf(kind)});
    const QString destination = UserFolders::confine(target, {folderOf(kind)});
    // A rename stays in its folder: a new name holding "/" would move the file elsewhere.
    const bool allowed = !source.isEmpty() && !destination.isEmpty()
                         && QFileInfo(source).absolutePath() == QFileInfo(destination).absolutePath()
                         && !(QFileInfo(source).isDir() && !QFileInfo(source).isSymLink());
    if (!allowed)
        qCWarning(lcDeviceWindow) << "rename refused:" << from << target;
    // QFile::rename never replaces an existing file.
    if (!allowed || !QFile::rename(source, destination)) {
        fileMessage();
        return QString();
    }
    emit fileRenamed(kind, from, target);
    return name;
}

// ---- macro text files

QStringList FilePanes::loadMacro(QString fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Macro::decodeMacroText(file.readAll());
}

int FilePanes::syncMacro(QString fileName, QStringList cmds)
{
    FileWrite::forgetReason();
    const auto relist = qScopeGuard([this] { relistPanes(); });
    const QString file = UserFolders::confineTarget(fileName, {UserFolders::macro()});
    if (file.isEmpty()) {
        qCWarning(lcDeviceWindow) << "macro file refused:" << fileName;
        return -1;
    }
    // The page tells a failure in its words, with the reason it asks for.
    return writeFileAtomically(file, Macro::encodeMacroText(cmds)) ? 0 : -1;
}

// ---- timer files

QVariantList FilePanes::loadTimer(QString fileName)
{
    return ::TimerFile::read(fileName);
}

void FilePanes::setTimerData(QString fileName, int index, QVariant data)
{
    const auto relist = qScopeGuard([this] { relistPanes(); });
    const QString file = UserFolders::confineTarget(fileName, {UserFolders::timer()});
    if (file.isEmpty()) {
        qCWarning(lcDeviceWindow) << "timer file refused:" << fileName;
        return;
    }
    FileWrite::forgetReason();
    if (!::TimerFile::setTimerData(file, index, data)) {
        qCWarning(lcDeviceWindow) << "timer file not written:" << fileName;
        // A value the file has no place for changed nothing: only a write that failed is told.
        if (!FileWrite::lastReason().isEmpty())
            notWrittenMessage(file);
    }
}
