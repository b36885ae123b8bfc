#include "framework/deviceshell.h"
#include "framework/devicewindow/filedialogs.h"
#include "framework/devicewindow/filepanes.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/timerfile.h"
#include "tests/kit/filefault.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// Translates the texts it holds, by context and source text.
class TableTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return texts.value({QByteArray(context), QByteArray(sourceText)});
    }
    bool isEmpty() const override { return texts.isEmpty(); }

    QHash<std::pair<QByteArray, QByteArray>, QString> texts;
};

class RecordingShell : public DeviceShell
{
public:
    RecordingShell() { DeviceShell::install(this); }
    ~RecordingShell() override { DeviceShell::install(nullptr); }

    int showMessage(int type, const QString &message, const QString &, const QString &, const QString &,
                    int) override
    {
        messages.append(QString::number(type) + QLatin1Char(' ') + message);
        return 0;
    }
    void openUrl(const QString &url) override { urls.append(url); }
    void playMusic(const QString &fileName) override { played.append(fileName); }
    bool isMusicPlaying(const QString &fileName) override { return fileName == playing; }

    QStringList messages;
    QStringList urls;
    QStringList played;
    QString playing;
};

class PresetDialogs : public FileDialogs
{
public:
    PresetDialogs() { FileDialogs::setInstance(this); }
    ~PresetDialogs() override { FileDialogs::setInstance(nullptr); }

    QString openFile(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        asked = caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return answer;
    }
    QString chooseFolder(QWidget *, const QString &caption, const QString &folder) override
    {
        asked = caption + QLatin1Char('|') + folder;
        return answer;
    }

    QString asked;
    QString answer;
};

class RecordingOsd : public OsdNotices
{
public:
    RecordingOsd() { OsdNotices::setInstance(this); }
    ~RecordingOsd() override { OsdNotices::setInstance(nullptr); }

    int showTextWithResult(const QString &text, int, int, int duration, int) override
    {
        shown.append(text + QLatin1Char('/') + QString::number(duration));
        return ++lastId;
    }
    void removeOsd(int id) override { removed.append(id); }

    QStringList shown;
    QList<int> removed;
    int lastId = 40;
};

// A file-browser pane of a page: its folder and the lists it was handed.
class FakePane : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QVariant setItems(const QVariant &dirs, const QVariant &files)
    {
        items.append({dirs.toStringList(), files.toStringList()});
        return QVariant();
    }
    QList<QPair<QStringList, QStringList>> items;
};

const char *const fileMessage =
    "6 A filename cannot be empty or contain any of the following characters: \\ / : * ? \" < > |";
const char *const folderMessage =
    "6 A dirname cannot be empty or contain any of the following characters: \\ / : * ? \" < > |";

// "d:name" makes a folder, anything else a file holding its own name.
void makeEntries(const QString &folder, const QStringList &entries)
{
    QDir().mkpath(folder);
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1String("d:"))) {
            QDir().mkpath(folder + QLatin1Char('/') + entry.mid(2));
            continue;
        }
        QFile file(folder + QLatin1Char('/') + entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.toUtf8());
    }
}

} // namespace

class TestFilePanes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freeNames_data();
    void freeNames();
    void namesInTheTranslation_data();
    void namesInTheTranslation();
    void duplicateFile_data();
    void duplicateFile();
    void createFile_data();
    void createFile();
    void emptySoundFileBytes();
    void renameFile_data();
    void renameFile();
    void removeFile();
    void removalQuestionCountsTheKeys_data();
    void removalQuestionCountsTheKeys();
    void removeFileRefused_data();
    void removeFileRefused();
    void folders();
    void removeFolderKeepsLinkedFolders();
    void openExplorer_data();
    void openExplorer();
    void dialogs();
    void noticesAndSounds();
    void macroAndTimerFiles();
    void writesOnAFailingDiskAreTold_data();
    void writesOnAFailingDiskAreTold();
    void panesRememberTheirFolder();
    void topFolderKeptAsItIs_data();
    void topFolderKeptAsItIs();

private:
    QString folder(const QString &relative) const { return program->filePath(relative); }
    QString call(const char *slot, const QString &a, const QString &b = QString());

    std::unique_ptr<TempProgramFolder> program;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FilePanes> panes;
    QMap<QString, QObject *> paneObjects;
};

void TestFilePanes::init()
{
    program = std::make_unique<TempProgramFolder>();
    for (const char *name : {"Macro/DRASK", "Sound", "Timer", "Profile/DRASK", "Settings/DRASK"})
        QDir().mkpath(program->filePath(QLatin1String(name)));
    shell = std::make_unique<RecordingShell>();
    settings = std::make_unique<QSettings>(program->filePath(QStringLiteral("Settings/DRASK/settings.ini")),
                                           QSettings::IniFormat);
    FilePanes::Config config;
    config.modelName = QStringLiteral("DRASK");
    config.settings = settings.get();
    config.translationContext = "DraskUI";
    config.findObject = [this](const QString &name) { return paneObjects.value(name); };
    panes = std::make_unique<FilePanes>(config);
}

void TestFilePanes::cleanup()
{
    panes.reset();
    settings.reset();
    shell.reset();
    program.reset();
}

// Through the meta-object, as the page calls them.
QString TestFilePanes::call(const char *slot, const QString &a, const QString &b)
{
    QString result;
    bool ok = b.isNull() ? QMetaObject::invokeMethod(panes.get(), slot, Q_RETURN_ARG(QString, result), Q_ARG(QString, a))
                         : QMetaObject::invokeMethod(panes.get(), slot, Q_RETURN_ARG(QString, result),
                                                     Q_ARG(QString, a), Q_ARG(QString, b));
    if (!ok)
        qWarning() << "no slot" << slot;
    return result;
}

void TestFilePanes::freeNames_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");

    QTest::newRow("macro in an empty folder") << QByteArray("newMacroFileName") << QStringList() << "New Macro.ahk";
    QTest::newRow("macro after two taken") << QByteArray("newMacroFileName")
                                           << QStringList{"New Macro.ahk", "New Macro (2).ahk"} << "New Macro (3).ahk";
    QTest::newRow("macro name taken by a folder") << QByteArray("newMacroFileName") << QStringList{"d:New Macro.ahk"}
                                                  << "New Macro (2).ahk";
    QTest::newRow("sound fills the gap") << QByteArray("newSoundFileName")
                                         << QStringList{"New Sound.wav", "New Sound (3).wav"} << "New Sound (2).wav";
    QTest::newRow("timer after one taken") << QByteArray("newTimerFileName") << QStringList{"New Timer.ini"}
                                           << "New Timer (2).ini";
    QTest::newRow("folder after one taken") << QByteArray("newFolderName") << QStringList{"d:New folder"}
                                            << "New folder (2)";
    QTest::newRow("folder: a file of the name does not count") << QByteArray("newFolderName")
                                                               << QStringList{"New folder"} << "New folder";
}

void TestFilePanes::freeNames()
{
    QFETCH(QByteArray, slot);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    const QString dir = folder(QStringLiteral("Macro/DRASK"));
    makeEntries(dir, entries);
    QCOMPARE(call(slot.constData(), dir), expected);
    // Proposing creates nothing.
    QCOMPARE(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), entries.size());
}

void TestFilePanes::namesInTheTranslation_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("the shared words") << "" << "新建宏" << "新建宏.ahk" << "新建宏 (2).ahk";
    QTest::newRow("the window's own words first") << "Makro" << "新建宏" << "Makro.ahk" << "Makro (2).ahk";
    QTest::newRow("no translation") << "" << "" << "New Macro.ahk" << "New Macro (2).ahk";
}

// A new file is named in the window's translation, else in the words every window shares; its
// number follows the translated name already taken.
void TestFilePanes::namesInTheTranslation()
{
    QFETCH(QString, own);
    QFETCH(QString, shared);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TableTranslator translator;
    if (!own.isEmpty())
        translator.texts.insert({"DraskUI", "New Macro"}, own);
    if (!shared.isEmpty())
        translator.texts.insert({"DeviceWindow", "New Macro"}, shared);
    // A translator with nothing in it is not installed.
    QCOMPARE(QCoreApplication::installTranslator(&translator), !translator.isEmpty());
    const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    const QString dir = folder(QStringLiteral("Macro/DRASK"));
    const QString made = call("newMacroFileName", dir);
    QCOMPARE(made, first);
    QVERIFY(!call("createMacroFile", dir + QLatin1Char('/') + made).isEmpty());
    QVERIFY(QFileInfo::exists(dir + QLatin1Char('/') + first));
    QCOMPARE(call("newMacroFileName", dir), second);
}

void TestFilePanes::duplicateFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first copy") << QStringList{"x.ahk"} << "x.ahk" << "x - Copy.ahk";
    QTest::newRow("copy beside a copy") << QStringList{"x.wav", "x - Copy.wav"} << "x.wav" << "x - Copy (2).wav";
    QTest::newRow("middle of a dotted name dropped") << QStringList{"a.b.ahk"} << "a.b.ahk" << "a - Copy.ahk";
    QTest::newRow("name without a dot ends in a dot") << QStringList{"notes"} << "notes" << "notes - Copy.";
    QTest::newRow("copy name taken by a folder") << QStringList{"x.ahk", "d:x - Copy.ahk"} << "x.ahk"
                                                 << "x - Copy (2).ahk";
    // The copy's name is longer than a file system takes: no copy, and the page is told.
    const QString longBase(245, QLatin1Char('n'));
    QTest::newRow("copy that cannot be made") << QStringList{longBase + ".ahk"} << longBase + ".ahk" << "";
}

void TestFilePanes::duplicateFile()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QString dir = folder(QStringLiteral("Macro/DRASK"));
    makeEntries(dir, entries);
    QCOMPARE(call("duplicateFile", dir + QLatin1Char('/') + file), expected);
    if (expected.isEmpty()) {
        // Told why, in the system's words, not as a name with a character no name may hold.
        const QString copy = QFileInfo(file).completeBaseName() + QStringLiteral(" - Copy.ahk");
        QCOMPARE(shell->messages, QStringList{QStringLiteral("6 ") + copy + QStringLiteral(" could not be written: its name is too long.")});
        QCOMPARE(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), entries.size());
        return;
    }
    QCOMPARE(fileOrMissing(dir + QLatin1Char('/') + expected), file.toUtf8());
    QCOMPARE(shell->messages, QStringList());
}

void TestFilePanes::createFile_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("after");

    const QByteArray none("<missing>");
    const QByteArray empty;
    QTest::newRow("macro gets its extension") << QByteArray("createMacroFile") << "Macro/DRASK/x" << none << "x.ahk"
                                              << "Macro/DRASK/x.ahk" << empty;
    QTest::newRow("macro suffix is case-sensitive") << QByteArray("createMacroFile") << "Macro/DRASK/x.AHK" << none
                                                    << "x.AHK.ahk" << "Macro/DRASK/x.AHK.ahk" << empty;
    QTest::newRow("existing macro keeps its text") << QByteArray("createMacroFile") << "Macro/DRASK/m.ahk"
                                                   << QByteArray("keep") << "m.ahk" << "Macro/DRASK/m.ahk"
                                                   << QByteArray("keep");
    QTest::newRow("existing timer keeps its text") << QByteArray("createTimerFile") << "Timer/t.ini"
                                                   << QByteArray("[Countdown]") << "t.ini" << "Timer/t.ini"
                                                   << QByteArray("[Countdown]");
    QTest::newRow("timer from another extension") << QByteArray("createTimerFile") << "Timer/t.txt" << none
                                                  << "t.txt.ini" << "Timer/t.txt.ini" << empty;
    QTest::newRow("new sound is the empty sound") << QByteArray("createSoundFile") << "Sound/s" << none << "s.wav"
                                                  << "Sound/s.wav" << FilePanes::emptySoundFile();
    QTest::newRow("existing sound not damaged") << QByteArray("createSoundFile") << "Sound/s.wav"
                                                << QByteArray("RIFF recorded samples") << "s.wav" << "Sound/s.wav"
                                                << QByteArray("RIFF recorded samples");
    QTest::newRow("only an extension") << QByteArray("createMacroFile") << "Macro/DRASK/.ahk" << none << ""
                                       << "Macro/DRASK/.ahk" << none;
    QTest::newRow("name climbing out") << QByteArray("createMacroFile") << "Macro/DRASK/../../Settings/x" << none
                                       << "" << "Settings/x.ahk" << none;
    QTest::newRow("macro outside the macro folder") << QByteArray("createMacroFile") << "Sound/x" << none << ""
                                                    << "Sound/x.ahk" << none;
    QTest::newRow("folder of the name is missing") << QByteArray("createSoundFile") << "Sound/no/x" << none << ""
                                                   << "Sound/no/x.wav" << none;
}

void TestFilePanes::createFile()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, path);
    QFETCH(QByteArray, before);
    QFETCH(QString, expected);
    QFETCH(QString, file);
    QFETCH(QByteArray, after);
    if (before != "<missing>")
        QVERIFY(program->write(path, before));
    QCOMPARE(call(slot.constData(), folder(path)), expected);
    QCOMPARE(fileOrMissing(folder(file)), after);
    QCOMPARE(shell->messages, expected.isEmpty() ? QStringList{fileMessage} : QStringList());
}

void TestFilePanes::emptySoundFileBytes()
{
    QCOMPARE(FilePanes::emptySoundFile(), hexBytes("52494646 24000000 57415645 666d7420 10000000 0100 0200"
                                                   "44ac0000 10b10200 0400 1000 64617461 00000000"));
}

void TestFilePanes::renameFile_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("filesAfter");
    QTest::addColumn<bool>("message");

    QTest::newRow("timer to another extension") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/u.txt"
                                                << "u.txt.ini" << QStringList{"u.txt.ini"} << false;
    QTest::newRow("timer without extension") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/u"
                                             << "u.ini" << QStringList{"u.ini"} << false;
    QTest::newRow("empty new base name") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/.ini" << ""
                                         << QStringList{"t.ini"} << true;
    QTest::newRow("same name renames nothing") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/t.ini"
                                               << "t.ini" << QStringList{"t.ini"} << false;
    QTest::newRow("onto an existing file") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/taken.ini"
                                           << "" << QStringList{"t.ini"} << true;
    QTest::newRow("typed name with a slash") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/sub/u.ini"
                                             << "" << QStringList{"t.ini"} << true;
    QTest::newRow("typed name climbing out") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer/../u.ini"
                                             << "" << QStringList{"t.ini"} << true;
    QTest::newRow("typed absolute name") << QByteArray("renameTimerFile") << "Timer/t.ini" << "Timer//tmp/u.ini"
                                         << "" << QStringList{"t.ini"} << true;
    QTest::newRow("sound") << QByteArray("renameSoundFile") << "Sound/t.wav" << "Sound/v.wav" << "v.wav"
                           << QStringList{"v.wav"} << false;
}

void TestFilePanes::renameFile()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QFETCH(QStringList, filesAfter);
    QFETCH(bool, message);
    QVERIFY(program->write(from, "original"));
    QVERIFY(program->write(QFileInfo(from).path() + QStringLiteral("/taken.") + QFileInfo(from).suffix(), "taken"));
    QDir().mkpath(folder(QFileInfo(from).path() + QStringLiteral("/sub")));
    QSignalSpy renamed(panes.get(), &FilePanes::fileRenamed);

    QCOMPARE(call(slot.constData(), folder(from), folder(to)), expected);
    QStringList files = QDir(folder(QFileInfo(from).path())).entryList(QDir::Files);
    files.removeOne(QStringLiteral("taken.") + QFileInfo(from).suffix());
    QCOMPARE(files, filesAfter);
    QCOMPARE(fileOrMissing(folder(QFileInfo(from).path() + QStringLiteral("/taken.") + QFileInfo(from).suffix())),
             QByteArray("taken"));
    QCOMPARE(shell->messages.size(), message ? 1 : 0);
    const bool moved = !expected.isEmpty() && from != to;
    QCOMPARE(renamed.size(), moved ? 1 : 0);
    if (moved)
        QCOMPARE(renamed.at(0).at(2).toString(), folder(QFileInfo(from).path() + QLatin1Char('/') + expected));
}

void TestFilePanes::removeFile()
{
    const QString macro = folder(QStringLiteral("Macro/DRASK/m.ahk"));
    const QString renamedMacro = folder(QStringLiteral("Macro/DRASK/n.ahk"));
    QVERIFY(program->write(QStringLiteral("Macro/DRASK/m.ahk"), "x"));

    // What a device does with the signals: its keys follow the file, and lose it when it goes.
    QMap<int, QString> keys{{3, macro}, {5, QStringLiteral("other.ahk")}};
    connect(panes.get(), &FilePanes::fileRenamed, this,
            [&keys](FilePanes::FileKind kind, const QString &from, const QString &to) {
                for (QString &key : keys) {
                    if (kind == FilePanes::MacroFile && key == from)
                        key = to;
                }
            });
    connect(panes.get(), &FilePanes::fileRemoved, this, [&keys](FilePanes::FileKind kind, const QString &path) {
        for (QString &key : keys) {
            if (kind == FilePanes::MacroFile && key == path)
                key.clear();
        }
    });

    QCOMPARE(panes->renameMacroFile(macro, renamedMacro), QStringLiteral("n.ahk"));
    QCOMPARE(keys.value(3), renamedMacro);

    // A file a music player holds stays.
    shell->playing = renamedMacro;
    panes->rmFile(renamedMacro);
    QVERIFY(QFile::exists(renamedMacro));
    QCOMPARE(keys.value(3), renamedMacro);

    shell->playing.clear();
    panes->rmFile(renamedMacro);
    QVERIFY(!QFile::exists(renamedMacro));
    QCOMPARE(keys.value(3), QString());
    QCOMPARE(keys.value(5), QStringLiteral("other.ahk"));
}

void TestFilePanes::removalQuestionCountsTheKeys_data()
{
    QTest::addColumn<bool>("folderGoes");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("question");
    QTest::newRow("file, one key") << false << 1
                                   << "6 One key plays this macro. Removed, the key loses it. Remove it?";
    QTest::newRow("file, two keys") << false << 2 << "6 2 keys play this macro. Removed, they lose it. Remove it?";
    QTest::newRow("folder, one key")
        << true << 1 << "6 One key plays a macro of this folder. Removed, the key loses it. Remove it?";
    QTest::newRow("folder, three keys")
        << true << 3 << "6 3 keys play macros of this folder. Removed, they lose them. Remove it?";
}

void TestFilePanes::removalQuestionCountsTheKeys()
{
    QFETCH(bool, folderGoes);
    QFETCH(int, keys);
    QFETCH(QString, question);
    QVERIFY(program->write(QStringLiteral("Macro/DRASK/set/m.ahk"), "x"));
    FilePanes::Config config;
    config.modelName = QStringLiteral("DRASK");
    config.translationContext = "DraskUI";
    config.keysPlaying = [keys](const QStringList &) { return keys; };
    FilePanes counting(config);
    if (folderGoes)
        counting.rmdir(folder(QStringLiteral("Macro/DRASK/set")));
    else
        counting.rmFile(folder(QStringLiteral("Macro/DRASK/set/m.ahk")));
    QCOMPARE(shell->messages, QStringList{question});
    // The recording shell answers the first button: removed.
    QVERIFY(!QFile::exists(folder(QStringLiteral("Macro/DRASK/set/m.ahk"))));
}

void TestFilePanes::removeFileRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("outside the user folders") << "Settings/DRASK/settings.ini";
    QTest::newRow("climbing out") << "Sound/../Settings/DRASK/settings.ini";
    QTest::newRow("the program folder's own file") << "devices.ini";
}

void TestFilePanes::removeFileRefused()
{
    QFETCH(QString, path);
    QVERIFY(program->write(QStringLiteral("Settings/DRASK/settings.ini"), "keep"));
    QVERIFY(program->write(QStringLiteral("devices.ini"), "keep"));
    QSignalSpy removed(panes.get(), &FilePanes::fileRemoved);
    panes->rmFile(folder(path));
    panes->rmdir(folder(path));
    QCOMPARE(program->read(QStringLiteral("Settings/DRASK/settings.ini")), QByteArray("keep"));
    QCOMPARE(program->read(QStringLiteral("devices.ini")), QByteArray("keep"));
    QCOMPARE(removed.size(), 0);
}

void TestFilePanes::folders()
{
    const QString macro = folder(QStringLiteral("Macro/DRASK"));
    QVERIFY(!panes->createFolder(macro));
    QVERIFY(shell->messages.isEmpty());

    QVERIFY(panes->createFolder(macro + QStringLiteral("/race/night")));
    QVERIFY(QFileInfo(macro + QStringLiteral("/race/night")).isDir());

    QVERIFY(!panes->createFolder(macro + QStringLiteral("/../../Settings/new")));
    QVERIFY(!QFileInfo::exists(folder(QStringLiteral("Settings/new"))));
    QCOMPARE(shell->messages, QStringList{folderMessage});

    QVERIFY(panes->renameFolder(macro + QStringLiteral("/race"), macro + QStringLiteral("/rally")));
    QVERIFY(QFileInfo(macro + QStringLiteral("/rally/night")).isDir());
    QVERIFY(!panes->renameFolder(macro + QStringLiteral("/rally"), folder(QStringLiteral("Sound/rally"))));
    QVERIFY(!panes->renameFolder(macro + QStringLiteral("/rally"), macro + QStringLiteral("/rally/x")));
    QVERIFY(!panes->renameFolder(folder(QStringLiteral("Macro")), folder(QStringLiteral("Macros"))));
    QCOMPARE(shell->messages.size(), 4);

    QVERIFY(program->write(QStringLiteral("Macro/DRASK/rally/night/.hidden"), "x"));
    panes->rmdir(macro + QStringLiteral("/rally"));
    QVERIFY(!QFileInfo::exists(macro + QStringLiteral("/rally")));
    // The user folders themselves stay.
    panes->rmdir(folder(QStringLiteral("Macro")));
    QVERIFY(QFileInfo(macro).isDir());

    // A file of the proposed name is no folder, so the folder cannot be made there.
    shell->messages.clear();
    makeEntries(macro, {"New folder"});
    QCOMPARE(panes->newFolderName(macro), QStringLiteral("New folder"));
    QVERIFY(!panes->createFolder(macro + QStringLiteral("/New folder")));
    QCOMPARE(shell->messages, QStringList{folderMessage});
    QCOMPARE(fileOrMissing(macro + QStringLiteral("/New folder")), QByteArray("New folder"));
}

void TestFilePanes::removeFolderKeepsLinkedFolders()
{
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    QFile precious(outside.filePath(QStringLiteral("precious.txt")));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    precious.close();

    const QString doomed = folder(QStringLiteral("Sound/doomed"));
    QVERIFY(QDir().mkpath(doomed));
    QVERIFY(QFile::link(outside.path(), doomed + QStringLiteral("/link")));
    panes->rmdir(doomed);
    QVERIFY(!QFileInfo::exists(doomed));
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));

    // A linked folder named directly goes as a link; what it points at stays.
    QVERIFY(QFile::link(outside.path(), folder(QStringLiteral("Sound/direct"))));
    panes->rmdir(folder(QStringLiteral("Sound/direct")));
    QVERIFY(!QFileInfo(folder(QStringLiteral("Sound/direct"))).isSymLink());
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));

    // Files behind a link into another place are not the pane's to remove.
    QVERIFY(QFile::link(outside.path(), folder(QStringLiteral("Timer/away"))));
    panes->rmFile(folder(QStringLiteral("Timer/away/precious.txt")));
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

void TestFilePanes::openExplorer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("folder");
    QTest::newRow("profiles of the model") << 0 << "Profile/DRASK";
    QTest::newRow("macros") << 1 << "Macro";
    QTest::newRow("sounds") << 2 << "Sound";
    QTest::newRow("timers") << 3 << "Timer";
    QTest::newRow("unknown type") << 4 << "";
}

void TestFilePanes::openExplorer()
{
    QFETCH(int, type);
    QFETCH(QString, folder);
    panes->openExplorer(type);
    const QStringList expected =
        folder.isEmpty() ? QStringList() : QStringList{QUrl::fromLocalFile(this->folder(folder)).toString()};
    QCOMPARE(shell->urls, expected);
    if (!folder.isEmpty())
        QVERIFY(shell->urls.first().startsWith(QLatin1String("file:///")));
}

void TestFilePanes::dialogs()
{
    PresetDialogs dialogs;
    dialogs.answer = QStringLiteral("/chosen/file.wav");
    QCOMPARE(panes->chooseFile(), dialogs.answer);
    QCOMPARE(dialogs.asked, QStringLiteral("Choose File|") + ProgramFolder::path() + QStringLiteral("|Files (*.*)"));
    QCOMPARE(panes->chooseFile(QStringLiteral("Sounds (*.wav)")), dialogs.answer);
    QVERIFY(dialogs.asked.endsWith(QLatin1String("|Sounds (*.wav)")));

    dialogs.answer.clear();
    QCOMPARE(panes->chooseDir(), QString());
    QCOMPARE(dialogs.asked, QStringLiteral("Choose File|") + ProgramFolder::path());
}

void TestFilePanes::noticesAndSounds()
{
    // Without a display the notice is skipped.
    panes->addOsd(QStringLiteral("lost"));

    RecordingOsd osd;
    panes->addOsd(QStringLiteral("one"));
    panes->addOsd(QStringLiteral("two"), -1, -1, 800);
    QCOMPARE(osd.shown, (QStringList{"one/5000", "two/800"}));
    // Each notice takes the place of the window's previous one.
    QCOMPARE(osd.removed, (QList<int>{0, 41}));

    panes->playSound(folder(QStringLiteral("Sound/a.wav")));
    QCOMPARE(shell->played, QStringList{folder(QStringLiteral("Sound/a.wav"))});
    panes->openUrl(QStringLiteral("https://example.invalid/"));
    QCOMPARE(shell->urls, QStringList{"https://example.invalid/"});
}

void TestFilePanes::macroAndTimerFiles()
{
    const QString macro = folder(QStringLiteral("Macro/DRASK/m.ahk"));
    const QStringList lines{"Send {a down}", "Sleep, 50", "Send {a up}"};
    QCOMPARE(panes->syncMacro(macro, lines), 0);
    QVERIFY(fileOrMissing(macro).startsWith("\xff\xfe"));
    QCOMPARE(panes->loadMacro(macro), lines);
    QCOMPARE(panes->syncMacro(folder(QStringLiteral("Settings/DRASK/m.ahk")), lines), -1);
    QVERIFY(!QFile::exists(folder(QStringLiteral("Settings/DRASK/m.ahk"))));

    const QString timer = folder(QStringLiteral("Timer/t.ini"));
    QCOMPARE(panes->createTimerFile(timer), QStringLiteral("t.ini"));
    panes->setTimerData(timer, TimerFile::Seconds, 30);
    QCOMPARE(panes->loadTimer(timer).at(TimerFile::Seconds).toInt(), 30);
    QCOMPARE(panes->loadTimer(timer).at(TimerFile::LeadSeconds).toInt(), 5);

    const QString elsewhere = folder(QStringLiteral("Settings/DRASK/settings.ini"));
    QVERIFY(program->write(QStringLiteral("Settings/DRASK/settings.ini"), "keep"));
    panes->setTimerData(elsewhere, TimerFile::Seconds, 30);
    QCOMPARE(fileOrMissing(elsewhere), QByteArray("keep"));
}

void TestFilePanes::writesOnAFailingDiskAreTold_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("file"); // relative to the program folder
    QTest::addColumn<QString>("told");  // the file the message names
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    const int noSpace = int(FileWrite::Fault::NoSpace);
    const int refused = int(FileWrite::Fault::Refused);
    const QString full = QStringLiteral("no space left on the device");
    const QString denied = QStringLiteral("permission denied");
    // A new macro or timer file holds nothing, which a full disk still takes.
    QTest::newRow("createMacroFile") << "createMacroFile" << "Macro/DRASK/new.ahk" << "new.ahk" << refused << denied;
    QTest::newRow("createTimerFile") << "createTimerFile" << "Timer/new.ini" << "new.ini" << refused << denied;
    QTest::newRow("createSoundFile") << "createSoundFile" << "Sound/new.wav" << "new.wav" << noSpace << full;
    QTest::newRow("duplicateFile") << "duplicateFile" << "Macro/DRASK/x.ahk" << "x - Copy.ahk" << noSpace << full;
    QTest::newRow("setTimerData") << "setTimerData" << "Timer/t.ini" << "t.ini" << noSpace << full;
    QTest::newRow("syncMacro") << "syncMacro" << "Macro/DRASK/m.ahk" << "m.ahk" << noSpace << full;
}

// The disk fails: the page is told which file and why, and no file is made or changed.
void TestFilePanes::writesOnAFailingDiskAreTold()
{
    QFETCH(QString, road);
    QFETCH(QString, file);
    QFETCH(QString, told);
    QFETCH(int, fault);
    QFETCH(QString, reason);
    const QString path = folder(file);
    const bool existing = road == QLatin1String("duplicateFile") || road == QLatin1String("setTimerData")
                          || road == QLatin1String("syncMacro");
    if (existing)
        QVERIFY(program->write(file, "kept"));
    const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    QString answer;
    {
        const FileFaultScope disk{FileWrite::Fault(fault)};
        if (road == QLatin1String("setTimerData"))
            panes->setTimerData(path, TimerFile::Seconds, 30);
        else if (road == QLatin1String("syncMacro"))
            answer = QString::number(panes->syncMacro(path, {QStringLiteral("Sleep, 50")}));
        else
            answer = call(road.toLatin1().constData(), path);
    }
    const QString sentence = told + QStringLiteral(" could not be written: ") + reason + QLatin1Char('.');
    if (road == QLatin1String("syncMacro")) {
        // The page tells it in its own words, with the window's sentence.
        QCOMPARE(answer, QStringLiteral("-1"));
        QCOMPARE(FileWrite::notWritten(path), sentence);
    } else {
        QVERIFY(answer.isEmpty());
        QCOMPARE(shell->messages, QStringList{QStringLiteral("6 ") + sentence});
    }
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    if (existing)
        QCOMPARE(fileOrMissing(path), QByteArray("kept"));
}

void TestFilePanes::panesRememberTheirFolder()
{
    FakePane pane;
    paneObjects.insert(QStringLiteral("fbMacro"), &pane);
    const QString race = folder(QStringLiteral("Macro/DRASK/race"));
    makeEntries(race, {"b.ahk", "a.b.ahk", "notes.txt"});
    const QVariantList filters{QStringLiteral("*.ahk")};

    panes->setDir(QStringLiteral("fbMacro"), folder(QStringLiteral("Macro/DRASK")), QStringLiteral("race"), filters,
                  false);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbMacro")).toString(), QStringLiteral("Macro/DRASK/race"));
    QCOMPARE(pane.property("path").toString(), folder(QStringLiteral("Macro/DRASK")));
    QCOMPARE(pane.property("dirName").toString(), QStringLiteral("race"));
    QCOMPARE(pane.items.size(), 1);
    QCOMPARE(pane.items.at(0).second, (QStringList{"a", "b"}));

    // Nothing changed: the pane keeps its lists, the folder is stored again.
    settings->remove(QStringLiteral("Paths/fbMacro"));
    panes->refreshDir(QStringLiteral("fbMacro"), folder(QStringLiteral("Macro/DRASK")), QStringLiteral("race"),
                      filters, false, pane.items.at(0).first, pane.items.at(0).second);
    QCOMPARE(pane.items.size(), 1);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbMacro")).toString(), QStringLiteral("Macro/DRASK/race"));

    // The program folder itself is never shown.
    panes->setDir(QStringLiteral("fbMacro"), folder(QStringLiteral("Macro")), QStringLiteral(".."), filters, false);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbMacro")).toString(), QStringLiteral("Macro/DRASK/race"));
    QCOMPARE(pane.items.size(), 1);

    // Nor anything above it, nor a folder elsewhere: the pane keeps what it shows.
    panes->setDir(QStringLiteral("fbMacro"), ProgramFolder::path(), QStringLiteral(".."), filters, false);
    panes->setDir(QStringLiteral("fbMacro"), QDir::rootPath(), QStringLiteral("."), filters, false);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbMacro")).toString(), QStringLiteral("Macro/DRASK/race"));
    QCOMPARE(pane.property("path").toString(), folder(QStringLiteral("Macro/DRASK")));
    QCOMPARE(pane.items.size(), 1);

    // A file written through the program reaches the pane that shows its folder at once.
    QVERIFY(!panes->createMacroFile(race + QStringLiteral("/c.ahk")).isEmpty());
    QCOMPARE(pane.items.size(), 2);
    QCOMPARE(pane.items.at(1).second, (QStringList{"a", "b", "c"}));

    // The sound editor's pane is kept under the key its window starts it from.
    QVERIFY(QDir().mkpath(folder(QStringLiteral("Sound/clips"))));
    panes->setDir(QStringLiteral("fbSoundFileEdit"), folder(QStringLiteral("Sound")), QStringLiteral("clips"), {}, true);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbSoundFileEditPath")).toString(), QStringLiteral("Sound/clips"));

    // A page without the pane still has its folder kept.
    panes->setDir(QStringLiteral("fbSound"), folder(QStringLiteral("Sound")), QStringLiteral("."), {}, true);
    QCOMPARE(settings->value(QStringLiteral("Paths/fbSound")).toString(), QStringLiteral("Sound"));
}

void TestFilePanes::topFolderKeptAsItIs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dirName");
    QTest::addColumn<bool>("top");
    QTest::newRow("macro folder") << "Macro" << "." << true;
    QTest::newRow("macro folder, reached going up") << "Macro/DRASK" << ".." << true;
    QTest::newRow("macro folder, named from the program folder") << "" << "Macro" << true;
    QTest::newRow("sound folder") << "Sound" << "." << true;
    QTest::newRow("timer folder") << "Timer" << "." << true;
    QTest::newRow("a model's macro folder") << "Macro/DRASK" << "." << false;
    QTest::newRow("a folder of the sounds") << "Sound" << "clips" << false;
    QTest::newRow("a folder of the timers, reached going up") << "Timer/a/b" << ".." << false;
}

// The page offers Rename and Remove for the shown folder only where the window would do them:
// never for the top of the pane's folders, which stays as it is.
void TestFilePanes::topFolderKeptAsItIs()
{
    QFETCH(QString, path);
    QFETCH(QString, dirName);
    QFETCH(bool, top);
    for (const char *made : {"Sound/clips", "Timer/a/b"})
        QVERIFY(QDir().mkpath(folder(QLatin1String(made))));
    FakePane pane;
    paneObjects.insert(QStringLiteral("fbPane"), &pane);
    const QString from = path.isEmpty() ? ProgramFolder::path() : folder(path);
    panes->setDir(QStringLiteral("fbPane"), from, dirName, {}, true);
    QCOMPARE(pane.items.size(), 1);
    QVERIFY(pane.property("topFolder").isValid());
    QCOMPARE(pane.property("topFolder").toBool(), top);
    // Going up from the top would leave the pane's folders: the pane offers no way up there.
    QCOMPARE(pane.items.at(0).first.contains(QStringLiteral("..")), !top);
    if (top) {
        const QString shown = pane.property("path").toString() + QLatin1Char('/') + pane.property("dirName").toString();
        panes->rmdir(shown);
        QVERIFY(QFileInfo(shown).isDir());
    }
}

QTEST_MAIN(TestFilePanes)
#include "tst_filepanes.moc"
