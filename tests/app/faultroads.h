#pragma once

// The road tables: each road that writes to a device (assign a key, bind a macro, import a
// profile, change lighting, remove a macro file or folder, give a key its own function back)
// run on the page of every family with the simulated device given a fault (FaultRig), and the
// rule every row checks.

#include "app/msgbox.h"
#include "devices/drask/drask.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/drask/draskui.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7ui.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbui.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteui.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbui.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmui.h"
#include "devices/tolmlite/tolmlite.h"
#include "devices/tolmlite/tolmliteui.h"
#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteui.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "sim/quariln5/simquariln5.h"
#include "sim/simbus.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "tests/app/openwindow.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/profiledialogs.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace FaultRoads {

// What one family's page is asked on each road, as its page asks it. A road the family has
// not is left empty. The slots that answer nothing give no result (nullopt).
struct FaultFamily
{
    quint16 productId = 0;
    // A key the page assigns, and the function it gives it (category, index).
    int key = 0;
    int category = 0;
    int index = 0;
    std::function<std::optional<bool>(DevicePageWindow *, int key, int category, int index)> assignKey;
    std::function<std::optional<bool>(DevicePageWindow *, int key, const QString &file)> bindMacro;
    // Changes the lighting of the current profile and applies it; gives the program's copy.
    std::function<void(DevicePageWindow *)> changeLighting;
    std::function<QVariant(DevicePageWindow *)> lighting;
    // The lighting goes in one report: a device that went after it holds it whole.
    bool lightingInOneReport = false;
    std::function<QString(HIDDevice *)> macroFolder;
    // The family keeps its keys in the program: the keyboard takes no report at all.
    bool programOnly = false;
    // Key presses of the macro roads' long macro: as many as make it span several of the
    // device's macro blocks while it still fits its memory.
    int chainedMacroKeys = 60;
    // The layout of the device's macro memory (its "macros" section) where macros are chains of
    // blocks: a cut must leave each chain playing its old macro or its new one.
    std::optional<Keyboard::MacroLayout> macroChains;
};

template <class UI>
inline UI *as(DevicePageWindow *w)
{
    return qobject_cast<UI *>(w);
}

template <class UI>
auto keyAssigner()
{
    return [](DevicePageWindow *w, int key, int category, int index) -> std::optional<bool> {
        return as<UI>(w)->setKeyDefinition(key, category, index);
    };
}

template <class UI>
auto macroBinder()
{
    return [](DevicePageWindow *w, int key, const QString &file) -> std::optional<bool> {
        if constexpr (std::is_same_v<decltype(as<UI>(w)->setMacroKey(key, file, 0, 0)), bool>) {
            return as<UI>(w)->setMacroKey(key, file, 0, 0);
        } else {
            as<UI>(w)->setMacroKey(key, file, 0, 0);
            return std::nullopt;
        }
    };
}

template <class Device>
auto macroFolderOf()
{
    return [](HIDDevice *d) -> QString {
        auto *device = qobject_cast<Device *>(d);
        if (!device)
            return QString();
        if constexpr (DeviceNames<Device, MacroFolderOf>::value)
            return device->macroFolder();
        else
            return device->macroPath();
    };
}

// The Drask design's and the keyboards' colour slots: written at once, or on the page's apply.
template <class UI>
FaultFamily keyboardLike(quint16 productId, int key, int category, int index)
{
    FaultFamily f;
    f.productId = productId;
    f.key = key;
    f.category = category;
    f.index = index;
    f.assignKey = keyAssigner<UI>();
    f.bindMacro = macroBinder<UI>();
    return f;
}

inline QMap<QString, FaultFamily> faultFamilies()
{
    QMap<QString, FaultFamily> all;

    FaultFamily drask = keyboardLike<DraskUI>(0xB401, 3, 6, 2);
    drask.changeLighting = [](DevicePageWindow *w) { as<DraskUI>(w)->setLedColor(10, 200, 30); };
    drask.lighting = [](DevicePageWindow *w) { return QVariant(as<DraskUI>(w)->getLedColor()); };
    drask.lightingInOneReport = true;
    drask.macroFolder = macroFolderOf<Drask>();
    // The mice that keep a macro in one slot of its own take fewer.
    drask.chainedMacroKeys = 20;
    all.insert(QStringLiteral("Drask"), drask);

    FaultFamily vellin = keyboardLike<VellinLiteUI>(0xB40F, 4, 9, 2);
    vellin.changeLighting = [](DevicePageWindow *w) { as<VellinLiteUI>(w)->setLedColor(10, 200, 30); };
    vellin.lighting = [](DevicePageWindow *w) { return QVariant(as<VellinLiteUI>(w)->getLedColor()); };
    vellin.lightingInOneReport = true;
    vellin.macroFolder = macroFolderOf<VellinLite>();
    vellin.chainedMacroKeys = 18;
    all.insert(QStringLiteral("Vellin Lite"), vellin);

    const auto keyboardLighting = [](FaultFamily &f) {
        f.changeLighting = [](DevicePageWindow *w) {
            auto *k = qobject_cast<KeyboardPageWindow *>(w);
            k->setLedColor(10, 200, 30);
            k->applyLedPage();
        };
        f.lighting = [](DevicePageWindow *w) { return QVariant(qobject_cast<KeyboardPageWindow *>(w)->getLedColor()); };
    };
    FaultFamily tolm = keyboardLike<TolmUI>(0xB409, 16, 6, 2);
    keyboardLighting(tolm);
    tolm.macroFolder = macroFolderOf<Tolm>();
    tolm.macroChains = Keyboard::MacroLayouts::tolm();
    all.insert(QStringLiteral("Tolm"), tolm);

    FaultFamily essential = keyboardLike<TolmLiteUI>(0x7603, 48, 3, 2);
    essential.macroFolder = macroFolderOf<TolmLite>();
    essential.programOnly = true;
    all.insert(QStringLiteral("Tolm Essential"), essential);

    FaultFamily lite = keyboardLike<QuarilLiteUI>(0xB40E, 9, 6, 2);
    keyboardLighting(lite);
    lite.macroFolder = macroFolderOf<QuarilLite>();
    // Its block count is the model's: taken from the memory's size.
    lite.macroChains = Keyboard::MacroLayouts::quarilLite(0);
    all.insert(QStringLiteral("Quaril Lite"), lite);

    FaultFamily n5 = lite;
    n5.productId = SimQuarilN5::productIds().constFirst();
    all.insert(QStringLiteral("Quaril N5"), n5);

    FaultFamily rgb = keyboardLike<QuarilRGBUI>(0xB500, 30, 6, 2);
    rgb.changeLighting = [](DevicePageWindow *w) {
        as<QuarilRGBUI>(w)->setLedColor(10, 200, 30);
        as<QuarilRGBUI>(w)->applyLedPage();
    };
    rgb.lighting = [](DevicePageWindow *w) { return QVariant(as<QuarilRGBUI>(w)->getLedColor()); };
    rgb.lightingInOneReport = true;
    rgb.macroFolder = macroFolderOf<QuarilRGB>();
    rgb.macroChains = Keyboard::MacroLayouts::quarilRGB();
    all.insert(QStringLiteral("Quaril RGB"), rgb);

    FaultFamily r7 = rgb;
    r7.productId = SimQuarilR7RGB::R7ProductId;
    all.insert(QStringLiteral("Quaril R7 RGB"), r7);

    FaultFamily korvo = keyboardLike<KorvoRGBUI>(0xB50A, 1, 9, 2);
    korvo.changeLighting = [](DevicePageWindow *w) {
        as<KorvoRGBUI>(w)->setLedColor(0, 10, 200, 30);
        as<KorvoRGBUI>(w)->saveLedColor();
    };
    korvo.lighting = [](DevicePageWindow *w) { return QVariant(as<KorvoRGBUI>(w)->getLedColor(0)); };
    korvo.macroFolder = macroFolderOf<KorvoRGB>();
    korvo.chainedMacroKeys = 18;
    all.insert(QStringLiteral("Korvo R7 RGB"), korvo);

    FaultFamily q7 = keyboardLike<KorvoRGBQ7UI>(0xB50D, 4, 9, 2);
    q7.changeLighting = [](DevicePageWindow *w) {
        as<KorvoRGBQ7UI>(w)->setLedColor(0, 10, 200, 30);
        as<KorvoRGBQ7UI>(w)->saveLedColor();
    };
    q7.lighting = [](DevicePageWindow *w) { return QVariant(as<KorvoRGBQ7UI>(w)->getLedColor(0)); };
    q7.macroFolder = macroFolderOf<KorvoRGBQ7>();
    all.insert(QStringLiteral("Korvo Q7 RGB"), q7);
    return all;
}

// Whether a road's failure was told in the road's own words: the window's own sentences for a
// failure nobody told (the device refused, went before the change or while it was sent) stand
// in for a road that has none, never for one that has.
inline bool toldInItsOwnWords(const QStringList &said)
{
    static const QLatin1String windows[] = {QLatin1String("did not take the change; the page shows what it holds."),
                                            QLatin1String("went away before the change reached it."),
                                            QLatin1String("went away while the change was sent to it")};
    return std::any_of(said.cbegin(), said.cend(), [](const QString &text) {
        return std::none_of(std::begin(windows), std::end(windows),
                            [&text](QLatin1String own) { return text.contains(own); });
    });
}

// The roads of the tables.
enum class FaultRoad { AssignKey, BindMacro, ImportProfile, ChangeLighting, RenameMacroFile, RemoveMacroFile,
                  RenameMacroFolder, RemoveMacroFolder, ResetKey, ExportProfile, ApplyMacro, RecordMacro };

// One run of a road on a family's page, with the device given a fault: what the page and the
// program's files were before and after.
class FaultRoadRun
{
public:
    // reports: how many more reports a device that goes takes first.
    FaultRoadRun(const FaultFamily &family, DeviceFault fault, int reports = 1)
        : f(family),
          w(family.productId, [this, fault, reports](SimDevice *d) {
              rig = std::make_unique<FaultRig>(d, fault, reports);
              rig->start();
          })
    {
        MsgBox::setAnswer(-1);
    }
    ~FaultRoadRun() { MsgBox::clearAnswer(); }

    bool open()
    {
        if (!w.open())
            return false;
        page = qobject_cast<DevicePageWindow *>(w.window.data());
        rig->started();
        return page;
    }
    // The program ended and started again on the same folder and device.
    bool restart()
    {
        w.shell.reset();
        w.shell = std::make_unique<Widget>();
        if (!w.open())
            return false;
        page = qobject_cast<DevicePageWindow *>(w.window.data());
        return page;
    }
    // The same, on the device plugged in again when it went: what the device holds is what
    // the new page shows.
    bool replugAndRestart()
    {
        rig->clear();
        SimDevice *sim = w.simulated.devices().front().get();
        if (!sim->isPlugged())
            w.simulated.bus().plug(sim);
        return restart();
    }
    // The profile the page's profile list shows, -1 without one.
    int shownProfile() const
    {
        QObject *menu = w.view ? w.find("menu") : nullptr;
        return menu ? menu->property("currentProfile").toInt() : -1;
    }
    HIDDevice *device() const { return w.shell->devices.value(w.found.did); }
    // A short macro (one block on every device), or the macro roads' long one: several blocks
    // on every device that keeps its macros in blocks, so a cut can fall inside its chain.
    enum class MacroLength { Short, Chained };
    QString macroFile(const QString &name, const QString &subfolder = QString(),
                      MacroLength length = MacroLength::Short) const
    {
        // Some families name their folder from the program folder.
        const QString folder = QDir(ProgramFolder::path()).absoluteFilePath(f.macroFolder(device()))
                               + (subfolder.isEmpty() ? QString() : QLatin1Char('/') + subfolder);
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(Macro::encodeMacroText(length == MacroLength::Chained ? chainedMacroLines(f.chainedMacroKeys)
                                                                         : shortMacroLines()));
        return file.fileName();
    }
    static QStringList shortMacroLines()
    {
        return {QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {a up}")};
    }
    // keys presses, each key down, a pause and up, of the letters in turn.
    static QStringList chainedMacroLines(int keys)
    {
        QStringList lines;
        for (int i = 0; i < keys; ++i) {
            const QChar letter(u'a' + i % 26);
            lines << QStringLiteral("Send {%1 down}").arg(letter) << QStringLiteral("Sleep, %1").arg(20 + i)
                  << QStringLiteral("Send {%1 up}").arg(letter);
        }
        return lines;
    }

    // The state the rule compares: the page's key, lighting, every file of the program folder,
    // the device's memory.
    struct State
    {
        uint keyState = 0;
        QVariant lighting;
        QMap<QString, QByteArray> files;
        SimMemory memory;
    };
    State state() const
    {
        // Settings files are written from the event loop.
        QTest::qWait(20);
        State s;
        if (page) {
            s.keyState = page->getKeyState(uint(f.key)) & 1;
            if (f.lighting)
                s.lighting = f.lighting(page);
        }
        s.files = filesUnder(ProgramFolder::path());
        s.memory = rig->device()->memory();
        return s;
    }
    // Arms the fault, notes what is told from now on.
    void arm()
    {
        told = std::make_unique<QSignalSpy>(page.data(), &DevicePageWindow::answered);
        questions = MsgBox::history().size();
        refusedBefore = rig->device()->refusedCount();
        rig->operation();
    }
    // What the page said since arm().
    QStringList said() const
    {
        QStringList texts;
        if (told) {
            for (const QList<QVariant> &args : *told)
                texts << args.value(0).toString();
        }
        for (int i = questions; i < MsgBox::history().size(); ++i)
            texts << MsgBox::history().at(i).message;
        return texts;
    }
    bool writesRefused() const { return rig->device()->refusedCount() > refusedBefore || !rig->device()->isPlugged(); }

    // A copy: a row may hand over a family it made for the call.
    const FaultFamily f;
    std::unique_ptr<FaultRig> rig;
    OpenWindow w;
    QPointer<DevicePageWindow> page;
    AnsweringDialogs dialogs;
    std::unique_ptr<QSignalSpy> told;
    int questions = 0;
    int refusedBefore = 0;
    State before;
    // The profile file the import road loads when it was made on another device (else the
    // road exports one from this device).
    QString profileFile;
    // The macro file the road binds or removes.
    QString roadFile;
};

// Where the program's settings name the text (a file's or folder's name): "file: key=value",
// or "" when none does. A list's entries past its count are unused, and so not counted.
inline QString settingsName(const QMap<QString, QByteArray> &files, const QString &text)
{
    static const QRegularExpression listEntry(QStringLiteral("^(.*)_(\\d+)$"));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".ini")) || !it.value().contains(text.toUtf8()))
            continue;
        const QSettings ini(QDir(ProgramFolder::path()).filePath(it.key()), QSettings::IniFormat);
        for (const QString &key : ini.allKeys()) {
            const QString value = ini.value(key).toString();
            if (!value.contains(text))
                continue;
            const QRegularExpressionMatch m = listEntry.match(key);
            const QString count = m.hasMatch() ? m.captured(1) + QStringLiteral("count") : QString();
            if (!count.isEmpty() && ini.contains(count) && m.captured(2).toInt() >= ini.value(count).toInt())
                continue;
            return it.key() + QStringLiteral(": ") + key + QLatin1Char('=') + value;
        }
    }
    return QString();
}

// Gives the road's key another function than its own, as the page does (a keyboard that
// keeps its keys in the program plays a macro there): whether the page shows it so.
inline bool changeKey(FaultRoadRun &run)
{
    const FaultFamily &f = run.f;
    if (f.programOnly)
        f.bindMacro(run.page, f.key, run.macroFile(QStringLiteral("fireball.ahk")));
    else if (!f.assignKey(run.page, f.key, f.category, f.index).value_or(true))
        return false;
    return run.page->getKeyState(uint(f.key)) & 1;
}

// A profile file of the family whose key has another function than its own, made on a clean
// device of the model and kept in folder: the import road of a device whose reads failed.
// "" when it could not be made.
inline QString profileFromCleanDevice(const FaultFamily &f, const QString &folder)
{
    FaultRoadRun clean(f, DeviceFault::None);
    if (!clean.open() || !changeKey(clean))
        return QString();
    const QString exported = ProfileDialogs::exportWithProposedName(*clean.page, clean.dialogs, 0);
    const QString kept = folder + QLatin1Char('/') + QFileInfo(exported).fileName();
    return !exported.isEmpty() && QFile::copy(exported, kept) ? kept : QString();
}

// Readies a road on a page (a macro file a key plays, a profile file that differs from the
// profile, a key that has another function than its own), arms the fault and runs the road;
// false in *ready when the road could not be readied (a key the start-up left unreadable).
inline std::optional<bool> runRoad(FaultRoadRun &run, FaultRoad road, bool *ready)
{
    const FaultFamily &f = run.f;
    DevicePageWindow *page = run.page;
    *ready = true;
    QString file;
    QString profileFile = run.profileFile;
    if (road == FaultRoad::BindMacro) {
        file = run.macroFile(QStringLiteral("fireball.ahk"));
    } else if (road == FaultRoad::RemoveMacroFile || road == FaultRoad::RemoveMacroFolder) {
        file = run.macroFile(QStringLiteral("fireball.ahk"), QStringLiteral("Setquux"));
        f.bindMacro(page, f.key, file);
        *ready = page->getKeyState(uint(f.key)) & 1;
    } else if (road == FaultRoad::ImportProfile && profileFile.isEmpty()) {
        profileFile = ProfileDialogs::exportWithProposedName(*page, run.dialogs, 0);
        *ready = !profileFile.isEmpty() && changeKey(run);
    } else if (road == FaultRoad::ResetKey) {
        // After reads that failed the key may not change: its reset is the road then.
        *ready = changeKey(run) || run.rig->fault() == DeviceFault::ReadsFailAtStart;
    }
    if (!*ready)
        return std::nullopt;
    run.roadFile = file;
    run.before = run.state();
    run.arm();
    std::optional<bool> answer;
    switch (road) {
    case FaultRoad::AssignKey: answer = f.assignKey(page, f.key, f.category, f.index); break;
    case FaultRoad::BindMacro: answer = f.bindMacro(page, f.key, file); break;
    case FaultRoad::ImportProfile:
        run.dialogs.answer = profileFile;
        // A file another program exported may be of an edition that shares the model's files:
        // asked, the user says it is this model's.
        if (!run.profileFile.isEmpty())
            MsgBox::setAnswer(0);
        answer = !page->profileLoad(0).isEmpty();
        MsgBox::setAnswer(-1);
        break;
    case FaultRoad::ChangeLighting: f.changeLighting(page); break;
    // Asked whether the keys that play it may lose it: Remove.
    case FaultRoad::RemoveMacroFile:
        MsgBox::setAnswer(0);
        page->rmFile(file);
        MsgBox::setAnswer(-1);
        break;
    case FaultRoad::RemoveMacroFolder:
        MsgBox::setAnswer(0);
        page->rmdir(QFileInfo(file).absolutePath());
        MsgBox::setAnswer(-1);
        break;
    // Category 0 is the page's "Default".
    case FaultRoad::ResetKey: answer = f.assignKey(page, f.key, 0, 0); break;
    default: break;
    }
    QTest::qWait(50);
    run.rig->clear();
    return answer;
}


// The rows of a road's table: every family and fault.
inline void addRoadRows(const QList<std::pair<FaultRoad, const char *>> &roads)
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("fault");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (const auto &[road, roadName] : roads) {
        for (DeviceFault fault : {DeviceFault::ReadsFailAtStart, DeviceFault::WriteRefused, DeviceFault::GoneAfterReports}) {
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                if (road == FaultRoad::ChangeLighting && !it->changeLighting)
                    continue;
                QTest::addRow("%s, %s: %s", roadName, qPrintable(FaultRig::nameOf(fault)), qPrintable(it.key()))
                    << it.key() << int(road) << int(fault);
            }
        }
    }
}

// The rows of the macro files' table: every family, without a fault.
inline void addFollowRows()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("road");
    const QList<std::pair<FaultRoad, const char *>> roads{{FaultRoad::RenameMacroFile, "rename a macro file"},
                                                     {FaultRoad::RemoveMacroFile, "remove a macro file"},
                                                     {FaultRoad::RenameMacroFolder, "rename a macro folder"},
                                                     {FaultRoad::RemoveMacroFolder, "remove a macro folder"}};
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (const auto &[road, roadName] : roads) {
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QTest::addRow("%s: %s", roadName, qPrintable(it.key())) << it.key() << int(road);
    }
}

// The road run on a device with no fault: its states before and after, none when it could not
// be readied. A faulty run's program goes first: one program at a time.
inline std::optional<std::pair<FaultRoadRun::State, FaultRoadRun::State>> cleanRoad(const FaultFamily &f, FaultRoad road,
                                                                                    const QString &profileFile)
{
    FaultRoadRun clean(f, DeviceFault::None);
    clean.profileFile = profileFile;
    if (!clean.open())
        return std::nullopt;
    bool ready = false;
    runRoad(clean, road, &ready);
    if (!ready)
        return std::nullopt;
    return std::make_pair(clean.before, clean.state());
}

// The rule of a row of a road's table: the road run on the family's page with the device
// given the fault.
inline void checkRoad()
{
    QFETCH(QString, family);
    QFETCH(int, road);
    QFETCH(int, fault);
    const FaultFamily f = faultFamilies().value(family);
    // A device whose reads failed has nothing sound to export: the file it loads is one a clean
    // device of the model made, whose key differs. One program at a time.
    QTemporaryDir made;
    QString profileFile;
    if (road == int(FaultRoad::ImportProfile) && fault == int(DeviceFault::ReadsFailAtStart) && !f.programOnly) {
        profileFile = profileFromCleanDevice(f, made.path());
        QVERIFY(!profileFile.isEmpty());
    }
    auto faulty = std::make_unique<FaultRoadRun>(f, DeviceFault(fault));
    FaultRoadRun &run = *faulty;
    run.profileFile = profileFile;
    QVERIFY(run.open());
    bool ready = false;
    const std::optional<bool> answer = runRoad(run, FaultRoad(road), &ready);
    if (!ready)
        QSKIP("the road could not be readied before the fault");
    if (!run.page)
        return; // the window went with the device, and nothing is left to show
    const FaultRoadRun::State before = run.before;
    const FaultRoadRun::State after = run.state();
    if (f.programOnly && !run.writesRefused()) {
        // Nothing went to the device, which takes nothing; nor was it read.
        QCOMPARE(run.rig->device()->received().size(), 0);
        QCOMPARE(run.rig->device()->readsAsked(), 0);
        if (road == int(FaultRoad::ImportProfile) || road == int(FaultRoad::ResetKey)) {
            // The keys live in the program's files, which the road changes whatever the device
            // does: the file's key and the reset one play nothing.
            QVERIFY2(answer.value_or(true), "the operation answered failure");
            QCOMPARE(after.keyState, 0u);
            QVERIFY(!changedFiles(before.files, after.files).isEmpty());
        }
        return;
    }
    const bool deviceUnchanged = after.memory == before.memory;
    const bool remove = road == int(FaultRoad::RemoveMacroFile) || road == int(FaultRoad::RemoveMacroFolder);
    if (remove && !QFile::exists(run.roadFile) && !settingsName(before.files, QStringLiteral("fireball")).isEmpty()) {
        // A macro a key played that went went from its keys: on the page and in the settings.
        QCOMPARE(after.keyState, 0u);
        const QString named = settingsName(after.files, QStringLiteral("fireball"));
        QVERIFY2(named.isEmpty(), qPrintable(QStringLiteral("still named: ") + named));
    }

    if (fault == int(DeviceFault::ReadsFailAtStart) && !deviceUnchanged) {
        // Written after reads that failed: only the write a device that read whole makes.
        const SimMemory untouched = run.rig->untouched();
        faulty.reset();
        const auto clean = cleanRoad(f, FaultRoad(road), profileFile);
        QVERIFY(clean);
        const SimMemory &cleanAfter = clean->second.memory;
        QStringList wrong;
        for (auto it = cleanAfter.cbegin(); it != cleanAfter.cend(); ++it) {
            // A section only a clean start writes (from what it read): the faulty start, which
            // could not read it, left it as the device had it, and neither road touched it.
            const bool startOnly = clean->first.memory.value(it.key()) == it.value()
                                   && after.memory.value(it.key()) == untouched.value(it.key());
            if (after.memory.value(it.key()) != it.value() && !startOnly)
                wrong << it.key();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("a block that did not read was written whole: ")
                                             + wrong.join(QLatin1String(", "))));
        return;
    }
    const bool refused = run.writesRefused();
    const QStringList said = run.said();
    if (fault == int(DeviceFault::GoneAfterReports) && !deviceUnchanged && road != int(FaultRoad::ChangeLighting)) {
        // Gone after the reports that carry the key's change: the device holds what a clean
        // run leaves, so the page shows the key as it is and says nothing of a failure. (How a
        // lighting page tells then is the fault walk's to judge.)
        faulty.reset();
        const auto clean = cleanRoad(f, FaultRoad(road), profileFile);
        QVERIFY(clean);
        if (clean->second.memory == after.memory) {
            QVERIFY2(said.filter(QLatin1String("not take")).isEmpty(), qPrintable(said.join(QLatin1String(" | "))));
            if (answer)
                QVERIFY2(*answer, "the operation answered failure");
            QCOMPARE(after.keyState, clean->second.keyState);
            return;
        }
    }
    if (!refused && fault != int(DeviceFault::ReadsFailAtStart))
        return; // nothing the device had to hear (the road kept to the program's files)
    if (remove && !refused)
        return;
    if (road == int(FaultRoad::ChangeLighting) && f.lightingInOneReport && !deviceUnchanged && !run.rig->device()->isPlugged()) {
        // The device took the lighting before it went: the page shows it, as the device holds it.
        QVERIFY2(after.lighting != before.lighting, "the device took the lighting, the page shows the old one");
        return;
    }
    // Refused: said, answered false, and nothing of the program changed.
    QVERIFY2(!said.isEmpty(), "the page said nothing of the failure");
    if (answer)
        QVERIFY2(!*answer, "the operation answered success");
    QCOMPARE(after.keyState, before.keyState);
    QCOMPARE(after.lighting, before.lighting);
    // A removal the device did not take keeps the macro file too.
    const QStringList changed = changedFiles(before.files, after.files);
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QLatin1String(", "))));
}

// A row of the macro files' table: keys follow a file or folder the panes rename, and give a
// removed one up; its name leaves the program's files.
inline void checkKeysFollow()
{
    QFETCH(QString, family);
    QFETCH(int, road);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    DevicePageWindow *page = run.page;
    const QString file = run.macroFile(QStringLiteral("fireball.ahk"), QStringLiteral("Setquux"));
    f.bindMacro(page, f.key, file);
    QVERIFY(page->getKeyState(uint(f.key)) & 1);
    QTest::qWait(20);
    QVERIFY(!settingsName(filesUnder(ProgramFolder::path()), QStringLiteral("fireball")).isEmpty());
    const QString folder = QFileInfo(file).absolutePath();
    // The names that must go from the program's files, and the one that must come.
    QString gone = QStringLiteral("fireball");
    QString comes;
    switch (FaultRoad(road)) {
    case FaultRoad::RenameMacroFile:
        QVERIFY(!page->renameMacroFile(file, folder + QStringLiteral("/meteor.ahk")).isEmpty());
        comes = QStringLiteral("meteor");
        break;
    case FaultRoad::RenameMacroFolder:
        QVERIFY(page->renameFolder(folder, QFileInfo(folder).absolutePath() + QStringLiteral("/Otherquux")));
        gone = QStringLiteral("Setquux");
        comes = QStringLiteral("Otherquux");
        break;
    case FaultRoad::RemoveMacroFile:
    case FaultRoad::RemoveMacroFolder: {
        // Asked first, with the number of keys that lose it; No keeps file and key.
        const auto remove = [&] {
            if (FaultRoad(road) == FaultRoad::RemoveMacroFile)
                page->rmFile(file);
            else
                page->rmdir(folder);
        };
        const int asked = MsgBox::history().size();
        MsgBox::setAnswer(1);
        remove();
        QCOMPARE(MsgBox::history().size(), asked + 1);
        QVERIFY2(MsgBox::history().constLast().message.startsWith(QLatin1String("One key plays")),
                 qPrintable(MsgBox::history().constLast().message));
        QVERIFY(QFile::exists(file));
        QVERIFY(page->getKeyState(uint(f.key)) & 1);
        MsgBox::setAnswer(0);
        remove();
        break;
    }
    default: break;
    }
    QVERIFY(!QFile::exists(file));
    QTest::qWait(50);
    const QMap<QString, QByteArray> files = filesUnder(ProgramFolder::path());
    if (comes.isEmpty())
        QCOMPARE(page->getKeyState(uint(f.key)) & 1, 0u);
    QVERIFY2(settingsName(files, gone).isEmpty(), qPrintable(QStringLiteral("still named: ") + settingsName(files, gone)));
    if (!comes.isEmpty()) {
        QVERIFY2(!settingsName(files, comes).isEmpty(), qPrintable(QStringLiteral("the key does not name ") + comes));
        QVERIFY(page->getKeyState(uint(f.key)) & 1);
    }

    // The keyboards' share of macro space in use follows at once, as a restart counts it.
    const auto macroSpace = [&run] {
        QObject *keys = run.w.find("pageKeyAssignments");
        return keys ? keys->property("macroUsed").toString() : QString();
    };
    const QString spaceShown = macroSpace();

    // A restart meets the key as it was left, and brings no removed macro back.
    QVERIFY(run.restart());
    QCOMPARE(spaceShown, macroSpace());
    const QMap<QString, QByteArray> again = filesUnder(ProgramFolder::path());
    QVERIFY2(settingsName(again, gone).isEmpty(),
             qPrintable(QStringLiteral("named after a restart: ") + settingsName(again, gone)));
    QCOMPARE(run.page->getKeyState(uint(f.key)) & 1, comes.isEmpty() ? 0u : 1u);
    QCOMPARE(changedFiles(files, again).filter(QLatin1String(".ahk")), QStringList());
}

} // namespace FaultRoads
