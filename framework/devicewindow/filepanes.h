#pragma once

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <functional>

class SoundEditor;

Q_DECLARE_LOGGING_CATEGORY(lcDeviceWindow)

// Finds a QML object of a window's page by object name; null when the page has none.
using QmlObjectFinder = std::function<QObject *(const QString &objectName)>;

// The file panes of a device window: the macro, timer and sound folders its page browses, the
// files and folders made, copied, renamed and removed there, the dialogs, and the links and
// notices the page asks for. Every device window owns one and forwards its page's slots to it.
// Paths from the page are used only inside the program's Macro, Sound, Timer and Profile
// folders; the device hears of renamed and removed files through the signals.
class FilePanes : public QObject
{
    Q_OBJECT
public:
    enum FileKind { MacroFile, TimerFile, SoundFile, OtherFile };
    Q_ENUM(FileKind)

    struct Config
    {
        // Names the model's folder in "Profile".
        QString modelName;
        // The model's settings file, where the panes' folders are kept ("Paths/<pane>").
        QPointer<QSettings> settings;
        // Translation context of the texts, the window's class name ("DraskUI").
        QByteArray translationContext = "HIDDeviceUI";
        QmlObjectFinder findObject;
        // Parent of the dialogs.
        QPointer<QWidget> dialogParent;
        // How many keys, on every profile, play one of these macro files (asked before a
        // removal); none when unset.
        std::function<int(const QStringList &macroFiles)> keysPlaying;
        // Before a macro file is removed, the keys that play it give it up; false (the window
        // told why) when the device did not take that, and then the file stays.
        std::function<bool(const QStringList &macroFiles)> releaseMacros;
    };

    explicit FilePanes(Config config, QObject *parent = nullptr);
    ~FilePanes() override;

    // The editor that lets go of a sound file before it is removed.
    void setSoundEditor(SoundEditor *editor);
    // Takes the page's notice down before its time (what it said is over).
    void removeOsd();

    static FileKind kindOf(const QString &fileName);
    // The 44 bytes of a new, empty sound file.
    static QByteArray emptySoundFile();

signals:
    // A file was renamed (also by a rename of a folder above it); the device points the keys
    // that used `from` at `to`.
    void fileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to);
    // A file was removed (also with a folder above it); the device gives the keys that used it
    // their defaults back.
    void fileRemoved(FilePanes::FileKind kind, const QString &path);

public slots:
    // Notices, sounds, links.
    void playSound(QString path);
    void addOsd(QString msg, int position = -1, int fontSize = -1, uint msec = 5000, int color = -1);
    void openUrl(QString url);
    void openExplorer(int type);

    // Dialogs.
    QString chooseFile(QString filter = QString());
    QString chooseDir();

    // Panes.
    void setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters, bool showFileExtension);
    void refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                    bool showFileExtension, QStringList dirs, QStringList files);

    // Folders.
    QString newFolderName(QString absolutePath);
    bool createFolder(QString absolutePath);
    bool renameFolder(QString absolutePathFrom, QString absolutePathTo);
    void rmdir(QString absolutePath);

    // Files.
    QString duplicateFile(QString absolutePath);
    void rmFile(QString absolutePath);
    QString newMacroFileName(QString absolutePath);
    QString newTimerFileName(QString absolutePath);
    QString newSoundFileName(QString absolutePath);
    QString createMacroFile(QString absolutePath);
    QString createTimerFile(QString absolutePath);
    QString createSoundFile(QString absolutePath);
    QString renameMacroFile(QString absolutePathFrom, QString absolutePathTo);
    QString renameTimerFile(QString absolutePathFrom, QString absolutePathTo);
    QString renameSoundFile(QString absolutePathFrom, QString absolutePathTo);

    // Macro text files.
    QStringList loadMacro(QString fileName);
    int syncMacro(QString fileName, QStringList cmds);

    // Timer files.
    QVariantList loadTimer(QString fileName);
    void setTimerData(QString fileName, int index, QVariant data);

private:
    // Texts are translated in the window's context.
    QString translated(const char *text) const;
    void folderMessage();
    void fileMessage();
    // A file that could not be written, with the system's reason.
    void notWrittenMessage(const QString &file);
    // Before macro files that keys play are removed: whether the user lets them go.
    bool removalAllowed(const QStringList &files, bool folder);
    // Then the keys give the macro files up (Config::releaseMacros): whether the device took it.
    bool released(const QStringList &files);
    QString freeName(const QString &folder, const QString &word, const QString &extension, bool foldersOnly) const;
    QString createFile(FileKind kind, const QString &absolutePath);
    QString renameFile(FileKind kind, const QString &from, const QString &to);
    void showFolder(const QString &objectName, const QString &path, const QString &dirName,
                    const QVariantList &nameFilters, bool showFileExtension, const QStringList *shownDirs,
                    const QStringList *shownFiles);

    // Lists every shown pane again: a file written through one pane shows in the others at once.
    void relistPanes();

    // What each pane of the page shows, by object name.
    struct ShownPane
    {
        QString path;
        QString dirName;
        QVariantList nameFilters;
        bool showFileExtension = true;
        QStringList dirs;
        QStringList files;
    };

    Config config;
    QHash<QString, ShownPane> shownPanes;
    QPointer<SoundEditor> soundEditor;
    int noticeId = 0;
};
