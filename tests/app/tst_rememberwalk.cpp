// Every control of every page that sets something, given another value as a user gives it,
// in every profile of the window (each made the active one with its profile button), comes back
// after the program is quit and started again on the same remembered simulated device and
// settings folder; the device holds across the restart what it held at the quit, and for the
// controls the kit's table knows the page shows what the simulated device holds. One restart
// reads back all profiles: each profile is read as after a restart of its own, and the later
// profiles' changes are seen not to have overwritten the earlier ones. A control the walk sets
// that shows its old value again at once, with nothing told to the user, takes no input while
// not greyed: a trap, as it looks as if it did.
// One window a run (KELM_REMEMBER_WALK names it; CTest runs each window as a test of its own).

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/simulation.h"
#include "app/widget.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "headset/cm108ah.h"
#include "headset/cm108b.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "tests/app/boxanswers.h"
#include "tests/app/openwindow.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/headsetdrivers.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/rememberwalk.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/testkit.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

enum class Kind { Device, Settings, Headset };

struct Subject
{
    const char *name;
    const char *productIds;
    Kind kind;
};

// Every model with a window of its own, the settings window, and both headset chips.
const Subject subjects[] = {
    {"Drask", "B401", Kind::Device}, {"Gravin", "B404", Kind::Device}, {"Celdor", "B405", Kind::Device},
    {"Drask Laser", "B406", Kind::Device}, {"Celdor Laser", "B407", Kind::Device}, {"Gravin Laser", "B408", Kind::Device},
    {"Tolm", "B409", Kind::Device}, {"Vellin", "B40A", Kind::Device}, {"Vellin Laser", "B40B", Kind::Device},
    {"Sablo", "B40C", Kind::Device}, {"Sablo Laser", "B40D", Kind::Device}, {"Quaril Lite", "B40E", Kind::Device},
    {"Vellin Lite", "B40F", Kind::Device}, {"Tolm 2", "B410", Kind::Device}, {"Quaril RGB", "B500", Kind::Device},
    {"Quaril R7 RGB", "B506", Kind::Device}, {"Quaril N5", "B507", Kind::Device}, {"Korvo R7 RGB", "B50A", Kind::Device},
    {"Korvo Q7 RGB", "B50D", Kind::Device}, {"KAV Q7", "B50E", Kind::Device}, {"KAV 2 RGB", "B510", Kind::Device},
    {"Vorpex KAV", "B4F8", Kind::Device}, {"Tolm Lite", "7603", Kind::Device},
    {"settings", "B401", Kind::Settings}, {"CM108AH", "B4FB", Kind::Headset}, {"CM108B", "B4FA", Kind::Headset},
};

// Controls a Part says the program does not keep, each with the Part's words: the only ones
// that may come back otherwise.
struct NotKept
{
    QRegularExpression control;
    const char *why;
};
const QList<NotKept> &notKept()
{
    static const QList<NotKept> list = {
    };
    return list;
}

const NotKept *notKeptEntry(const QString &where)
{
    for (const NotKept &n : notKept()) {
        if (n.control.match(where).hasMatch())
            return &n;
    }
    return nullptr;
}

// One start of the program as it starts for a user: the simulated devices KELM_SIMULATE names,
// with their memory from the data folder, the headsets' drivers, then the main window.
class ProgramRun
{
public:
    explicit ProgramRun(const QString &productIds)
    {
        qputenv("KELM_SIMULATE", productIds.toLatin1());
        qunsetenv("KELM_SIMULATE_STATE");
        simulation = startSimulation();
        headsets = std::make_unique<SimulatedHeadsetDrivers>(productIds);
        widget = std::make_unique<Widget>();
    }
    ~ProgramRun() { quit(); }

    // Quit as the tray menu's Quit does; the devices write their memory as they go.
    bool quit()
    {
        if (!widget)
            return true;
        widget->funcQuit();
        const bool quitted = widget->hasQuit();
        widget.reset();
        simulation.reset();
        headsets.reset();
        qunsetenv("KELM_SIMULATE");
        readFromDiskAgain();
        return quitted;
    }

    // What the devices hold: each simulated device's memory, and the headset chips' effects as
    // their objects read them.
    QMap<QString, QByteArray> deviceState() const
    {
        QMap<QString, QByteArray> state;
        if (simulation) {
            int n = 0;
            for (const auto &device : simulation->devices()) {
                const SimMemory memory = device->memory();
                for (auto it = memory.cbegin(); it != memory.cend(); ++it)
                    state.insert(QStringLiteral("device %1 %2").arg(n).arg(it.key()), it.value());
                ++n;
            }
        }
        for (QObject *chip : headsetObjects()) {
            const QMetaObject *meta = chip->metaObject();
            for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
                const QMetaProperty p = meta->property(i);
                // The spectrum moves with the sound; texts are no effect.
                if (QLatin1String(p.name()) == QLatin1String("spectrumData") || p.metaType().id() == QMetaType::QString)
                    continue;
                state.insert(QStringLiteral("%1 %2").arg(QLatin1String(meta->className()), QLatin1String(p.name())),
                             QVariant(p.read(chip)).toString().toUtf8() + QVariant(p.read(chip)).toStringList().join(QLatin1Char(',')).toUtf8());
            }
        }
        if (widget && widget->settingsWindow) {
            QQmlContext *context = widget->settingsWindow->view()->rootContext();
            for (const char *name : {"VSpeakerL", "VSpeakerR", "VSpeakerC", "VSpeakerSub", "VSpeakerLs", "VSpeakerRs",
                                     "VSpeakerLb", "VSpeakerRb", "VSpeakerHead"}) {
                if (QObject *speaker = context->contextProperty(QLatin1String(name)).value<QObject *>())
                    state.insert(QLatin1String(name), QByteArray::number(speaker->property("x").toDouble()) + ' '
                                                          + QByteArray::number(speaker->property("z").toDouble()));
            }
        }
        return state;
    }

    // The simulated device the window shows, for a device window.
    const SimDevice *device() const
    {
        return simulation && !simulation->devices().empty() ? simulation->devices().front().get() : nullptr;
    }

    QList<QObject *> headsetObjects() const
    {
        QList<QObject *> chips;
        if (productIdsHave(0xB4FB))
            chips << CM108AH::instance();
        if (productIdsHave(0xB4FA))
            chips << CM108B::instance();
        return chips;
    }
    bool productIdsHave(quint16 id) const
    {
        return SimCatalogue::parseProductIds(qEnvironmentVariable("KELM_SIMULATE")).contains(id);
    }

    std::unique_ptr<SimulatedDevices> simulation;
    std::unique_ptr<SimulatedHeadsetDrivers> headsets;
    std::unique_ptr<Widget> widget;

private:
    // The next start reads the settings files as a new process does, as text: the process
    // keeps what it parsed of a file (with the values' types as they were set) until the file
    // changes on disk.
    static void readFromDiskAgain()
    {
        for (QDirIterator it(ProgramFolder::path(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-2), QFileDevice::FileModificationTime);
        }
    }
};

// A window of the run and its pages, in the order its tabs show them.
struct OpenedWindow
{
    QmlView *view = nullptr;
    QPointer<DevicePageWindow> device; // for a device window
    QObject *tabs = nullptr;
    QList<QQuickItem *> pages;
    QStringList pageNames;
};

QQuickItem *asItem(QObject *o)
{
    return qobject_cast<QQuickItem *>(o);
}

OpenedWindow open(ProgramRun &run, const Subject &subject)
{
    OpenedWindow w;
    Widget &shell = *run.widget;
    if (subject.kind == Kind::Device) {
        if (!QTest::qWaitFor([&] { return !shell.foundDevices.isEmpty(); }, 10000))
            return w;
        const FoundDevice found = shell.foundDevices.first();
        shell.settingsWindow->showDevice(found.did, found.hidPath);
        HIDDeviceUI *window = shell.settingsWindow->deviceWindow(found.did);
        w.view = window ? window->findChild<QmlView *>() : nullptr;
        if (!w.view || !w.view->rootObject() || !QTest::qWaitForWindowExposed(window->window()))
            return w;
        w.device = qobject_cast<DevicePageWindow *>(window);
        w.tabs = PageDriver::findDeep(w.view->rootObject(), QStringLiteral("tabs"));
        // Every control of every page is walked, those of pages not shown yet too.
        PageDriver::makePages(w.view->rootObject());
        for (const QVariant &page : w.view->rootObject()->property("pages").toList()) {
            w.pages << asItem(page.value<QObject *>());
            w.pageNames << w.pages.last()->objectName();
        }
        return w;
    }
    KELM *settings = shell.settingsWindow;
    settings->show();
    if (!QTest::qWaitForWindowExposed(settings))
        return w;
    w.view = settings->view();
    w.tabs = PageDriver::findDeep(w.view->rootObject(), QStringLiteral("tabs"));
    QQuickItem *stack = asItem(PageDriver::findDeep(w.view->rootObject(), QStringLiteral("pages")));
    if (!w.tabs || !stack)
        return w;
    if (subject.kind == Kind::Headset) {
        // The headset's page once the program has found the headset.
        (void)QTest::qWaitFor([&] { return PageDriver::findDeep(stack, QStringLiteral("cbEqMode")) != nullptr && settings->getCm108Did() > 0; }, 10000);
    }
    const int count = w.tabs->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        w.tabs->setProperty("currentIndex", i);
        QCoreApplication::processEvents();
        QQuickItem *page = stack->childItems().value(i);
        const bool headsetPage = page && PageDriver::findDeep(page, QStringLiteral("cbEqMode"));
        // The headset window walks the headset page; the settings window the others.
        if (headsetPage == (subject.kind == Kind::Headset)) {
            w.pages << page;
            w.pageNames << QStringLiteral("tab %1").arg(i);
        }
    }
    return w;
}

void showPage(OpenedWindow &w, int page, const Subject &subject)
{
    if (subject.kind == Kind::Device) {
        w.tabs->setProperty("currentIndex", page);
    } else {
        const int tab = w.pageNames.at(page).mid(4).toInt();
        w.tabs->setProperty("currentIndex", tab);
    }
    QCoreApplication::processEvents();
    w.view->grabFramebuffer();
}

struct Walked
{
    int profile;
    int page;
    QString key;
    QString kind;
    QVariant shown;
    QVariant before; // what it showed before the walk set it
};

// The languages of the language list a device window is read back in: Chinese, whose
// translation the packs carry, and English again.
constexpr int english = 0;
constexpr int chinese = 5;

void switchLanguage(ProgramRun &run, int language)
{
    run.widget->settingsWindow->setExplainLanguage(language);
    QCoreApplication::processEvents();
}

// Shows the page with the file the walk made on it chosen again, as a user chooses it after a
// restart. False when the file is not there to choose.
bool showPageWithFile(OpenedWindow &w, int page, const Subject &subject, const QHash<int, RememberWalk::MadeFile> &made)
{
    showPage(w, page, subject);
    const auto it = made.constFind(page);
    if (it == made.cend())
        return true;
    QQuickItem *at = w.pages.at(page);
    if (auto *pane = PageDriver::findDeep(at, it->pane); pane && pane->property("currentFile").toString() == it->file)
        return true;
    return RememberWalk::chooseFile(w.view, at, *it);
}

// The profile buttons of a device window, in their order; none for a window without profiles.
QList<QQuickItem *> profileButtons(const OpenedWindow &w)
{
    QList<QQuickItem *> buttons;
    if (!w.view || !w.view->rootObject())
        return buttons;
    for (int i = 0;; ++i) {
        QQuickItem *b = asItem(PageDriver::findDeep(w.view->rootObject(), QStringLiteral("btnProfile%1").arg(i)));
        if (!b || !b->isVisible())
            break;
        buttons << b;
    }
    return buttons;
}

// Makes the profile the device's active one as a user does, with its button in the profile
// list, and waits until what that sends has reached the device. False when it did not become
// the active one.
bool chooseProfile(const OpenedWindow &w, const ProgramRun &run, int profile)
{
    const QList<QQuickItem *> buttons = profileButtons(w);
    if (buttons.isEmpty())
        return profile == 0;
    QQuickItem *button = buttons.value(profile);
    if (!button)
        return false;
    RememberWalk::press(w.view, button);
    if (!QTest::qWaitFor([&] { return button->property("highlighted").toBool(); }, 2000))
        return false;
    // The device takes the profile's settings over some frames: the walk starts once it is still.
    auto state = run.deviceState();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(50);
        const auto now = run.deviceState();
        if (now == state)
            break;
        state = now;
    }
    // The device holds the profile the page shows as active.
    const int held = RememberWalk::heldProfile(run.device());
    return held < 0 || held == profile;
}

// The control's value on the page against what the device holds for it, where the family's
// table names it; the device may still be taking the change, so it is given a moment.
// Empty when they agree or the table does not name the control.
QString heldOtherwise(const ProgramRun &run, QQuickItem *page, const QString &key, bool *compared)
{
    std::optional<RememberWalk::Held> held = RememberWalk::held(run.device(), page, key);
    if (!held)
        return QString();
    *compared = true;
    (void)QTest::qWaitFor([&] {
        held = RememberWalk::held(run.device(), page, key);
        return held && held->page == held->device;
    }, 1000);
    if (!held || held->page == held->device)
        return QString();
    return QStringLiteral("the page shows %1, the device holds %2").arg(held->page.toString(), held->device.toString());
}

// What the program told the user since mark(): the device window's answers and the message box.
class Told
{
public:
    explicit Told(DevicePageWindow *window)
    {
        if (window)
            QObject::connect(window, &DevicePageWindow::answered, window, [this](const QString &text) { answers << text; });
    }
    void mark()
    {
        answers.clear();
        asked = MsgBox::history().size();
    }
    QStringList said() const
    {
        QStringList texts = answers;
        for (qsizetype i = asked; i < MsgBox::history().size(); ++i)
            texts << MsgBox::history().at(i).message;
        return texts;
    }

private:
    QStringList answers;
    qsizetype asked = 0;
};

QString profileName(int profile, int profiles)
{
    return profiles > 1 ? QStringLiteral(", profile %1").arg(profile + 1) : QString();
}

} // namespace

class TestRememberWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlComesBack_data();
    void everyControlComesBack();
    void walkerSetsEachKindAsAUser();
    void walkerMakesAFileForAPageThatEditsOne();
    void headsetButtonComesBack_data();
    void headsetButtonComesBack();
};

void TestRememberWalk::initTestCase()
{
    registerDeviceFamilies();
}

void TestRememberWalk::cleanupTestCase()
{
    forgetDeviceFamilies();
}

void TestRememberWalk::everyControlComesBack_data()
{
    QTest::addColumn<const Subject *>("subject");
    const QString wanted = qEnvironmentVariable("KELM_REMEMBER_WALK");
    for (const Subject &s : subjects) {
        if (wanted == QLatin1String("all") || wanted == QLatin1String(s.name))
            QTest::newRow(s.name) << &s;
    }
    if (wanted.isEmpty())
        QTest::newRow("none") << static_cast<const Subject *>(nullptr);
}

void TestRememberWalk::everyControlComesBack()
{
    QFETCH(const Subject *, subject);
    if (!subject)
        QSKIP("KELM_REMEMBER_WALK names the window to walk (CTest runs each as tst_rememberwalk_<window>)");
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")})));
    const QString ids = QLatin1String(subject->productIds);
    // Questions a change asks (a keyboard mode) are answered yes.
    BoxAnswerer answers(0);

    QList<Walked> walked;
    QHash<int, RememberWalk::MadeFile> walkedFiles;
    QStringList failures;
    QMap<QString, QByteArray> left;
    int pageCount = 0;
    int profileCount = 1;
    {
        ProgramRun run(ids);
        OpenedWindow w = open(run, *subject);
        QVERIFY2(w.view && !w.pages.isEmpty(), "the window did not open");
        pageCount = int(w.pages.size());
        profileCount = std::max<int>(1, int(profileButtons(w).size()));
        // What each control of the first profile showed before and after it was set, and the
        // ones that only chose what the page shows: a control the next profile shows with the
        // first one's new value belongs to the device, not the profile, and is walked once.
        QHash<QString, std::pair<QVariant, QVariant>> firstProfile;
        QSet<QString> viewOnly;
        // The files the walk made on pages that edit a file (a timer page), by page.
        QHash<int, RememberWalk::MadeFile> files;
        Told told(w.device);
        for (int profile = 0; profile < profileCount; ++profile) {
        QVERIFY2(chooseProfile(w, run, profile), qPrintable(QStringLiteral("profile %1 did not become the active one").arg(profile + 1)));
        for (int p = 0; p < w.pages.size(); ++p) {
            showPage(w, p, *subject);
            QQuickItem *page = w.pages.at(p);
            int settingsSet = 0;
            QStringList views;
            QStringList perDevice;
            QStringList compared;
            // A page that edits a file is given one, as a user makes it with New.
            // The notices refer to a sound and a timer file: a user makes one before switching
            // its notice on, and the switch is then kept with the file.
            if (profile == 0 && subject->kind == Kind::Device) {
                if (const auto made = RememberWalk::makeFile(w.view, page))
                    files.insert(p, *made);
                for (const QString &pane : {QStringLiteral("fbNASound"), QStringLiteral("fbNATimer")})
                    RememberWalk::makeFile(w.view, page, pane);
            }
            // Controls an earlier one showed or enabled are walked in a further round.
            QSet<QString> seen;
            QList<RememberWalk::Control> round = RememberWalk::controlsOf(page);
            for (int pass = 0; pass < 3 && !round.isEmpty(); ++pass) {
            for (const RememberWalk::Control &control : std::as_const(round)) {
                seen.insert(control.key);
                // A control an earlier one hid or replaced is walked as the page now shows it.
                if (!control.item || !control.item->isVisible() || !control.item->isEnabled())
                    continue;
                const QString first = QStringLiteral("%1 %2").arg(p).arg(control.key);
                const QVariant before = RememberWalk::valueOf(control.item);
                if (profile > 0) {
                    if (viewOnly.contains(first))
                        continue;
                    const auto was = firstProfile.constFind(first);
                    if (was != firstProfile.cend() && was->first != was->second && before == was->second) {
                        // Still, it shows what the device holds in this profile.
                        bool isCompared = false;
                        if (const QString otherwise = heldOtherwise(run, page, control.key, &isCompared); !otherwise.isEmpty())
                            failures << QStringLiteral("%1%2: %3: %4").arg(w.pageNames.at(p), profileName(profile, profileCount), control.key, otherwise);
                        perDevice << control.key.section(QLatin1Char('/'), -1);
                        continue;
                    }
                }
                const QString where = QStringLiteral("%1%2: %3 (%4)").arg(w.pageNames.at(p), profileName(profile, profileCount), control.key, control.kind);
                const auto device = run.deviceState();
                const auto files = settingsFiles();
                told.mark();
                const QString problem = RememberWalk::change(w.view, control);
                if (problem == QLatin1String("the active stage"))
                    continue;
                if (const QString trap = RememberWalk::takesNoInput(control, before, told.said()); !trap.isEmpty()) {
                    failures << QStringLiteral("%1: %2").arg(where, trap);
                    continue;
                }
                if (!problem.isEmpty()) {
                    failures << QStringLiteral("could not set %1: %2").arg(where, problem);
                    continue;
                }
                if (QObject *button = PageDriver::takenBy(page, control.key); button && button->property("enabled").toBool())
                    QMetaObject::invokeMethod(button, "clicked");
                // What the change reached: the device, or the settings folder.
                const bool reached = QTest::qWaitFor([&] { return run.deviceState() != device || settingsFiles() != files; }, 300);
                if (const QString trap = RememberWalk::takesNoInput(control, before, told.said()); !trap.isEmpty()) {
                    failures << QStringLiteral("%1: %2").arg(where, trap);
                    continue;
                }
                if (!reached) {
                    // It only chose what the page shows (a key, a category): put back as it was.
                    views << control.key.section(QLatin1Char('/'), -1);
                    if (profile == 0)
                        viewOnly.insert(first);
                    RememberWalk::restore(w.view, control, before);
                    continue;
                }
                ++settingsSet;
                bool isCompared = false;
                if (const QString otherwise = heldOtherwise(run, page, control.key, &isCompared); !otherwise.isEmpty())
                    failures << QStringLiteral("%1: %2").arg(where, otherwise);
                if (isCompared)
                    compared << control.key.section(QLatin1Char('/'), -1);
                if (profile == 0)
                    firstProfile.insert(first, {before, control.item ? RememberWalk::valueOf(control.item) : QVariant()});
                walked << Walked{profile, p, control.key, control.kind, {}, before};
            }
            QList<RememberWalk::Control> next;
            for (const RememberWalk::Control &c : RememberWalk::controlsOf(page)) {
                if (!seen.contains(c.key))
                    next << c;
            }
            round = next;
            }
            if (profile == 0)
                Screenshot::keep(w.view->grabFramebuffer(), QStringLiteral("remember-%1-%2.png")
                                                                .arg(QString::fromLatin1(subject->name).remove(QLatin1Char(' ')), w.pageNames.at(p))
                                                                .remove(QLatin1Char(' ')));
            QString notes;
            if (!views.isEmpty())
                notes += QStringLiteral("; only chose what the page shows: ") + views.join(QStringLiteral(", "));
            if (!compared.isEmpty())
                notes += QStringLiteral("; compared with the device: ") + compared.join(QStringLiteral(", "));
            if (!perDevice.isEmpty())
                notes += QStringLiteral("; the device's, walked in profile 1: ") + perDevice.join(QStringLiteral(", "));
            qInfo("%s, %s%s: %d controls walked, %d of them set something%s", subject->name, qPrintable(w.pageNames.at(p)),
                  qPrintable(profileName(profile, profileCount)), settingsSet + int(views.size()), settingsSet, qPrintable(notes));
        }
        }
        // What the page shows in each profile when the user quits is what must come back; the
        // last profile walked is the active one again at the quit. A device window shows the
        // same in another language, and in English again.
        for (int profile = 0; profile < profileCount; ++profile) {
            QVERIFY(chooseProfile(w, run, profile));
            for (Walked &c : walked) {
                if (c.profile != profile)
                    continue;
                showPage(w, c.page, *subject);
                c.shown = RememberWalk::valueOf(RememberWalk::find(w.pages.at(c.page), c.key));
            }
            if (subject->kind != Kind::Device)
                continue;
            for (const int language : {chinese, english}) {
                switchLanguage(run, language);
                for (const Walked &c : std::as_const(walked)) {
                    if (c.profile != profile)
                        continue;
                    showPage(w, c.page, *subject);
                    const QVariant shown = RememberWalk::valueOf(RememberWalk::find(w.pages.at(c.page), c.key));
                    if (shown != c.shown)
                        failures << QStringLiteral("in %1, %2%3: %4 (%5) was %6, shows %7")
                                        .arg(language == chinese ? QStringLiteral("Chinese") : QStringLiteral("English again"),
                                             w.pageNames.at(c.page), profileName(profile, profileCount), c.key, c.kind,
                                             c.shown.toString(), shown.toString());
                }
            }
        }
        walkedFiles = files;
        left = run.deviceState();
        QVERIFY2(!walked.isEmpty(), "no control set anything");
        QVERIFY2(run.quit(), "the program did not quit");
    }

    ProgramRun again(ids);
    QTest::qWait(200);
    OpenedWindow w = open(again, *subject);
    QVERIFY2(w.view && w.pages.size() == pageCount, "the window did not open again");
    QCOMPARE(std::max<int>(1, int(profileButtons(w).size())), profileCount);
    // The device meets the second start as the first left it.
    const QMap<QString, QByteArray> met = again.deviceState();
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        if (met.value(it.key()) != it.value())
            failures << QStringLiteral("the device's %1 came back otherwise").arg(it.key());
    }
    // Every profile read back in turn, the one active at the quit last, so that the device
    // holds the same active profile as when the reading began.
    QStringList excused;
    for (int profile = 0; profile < profileCount; ++profile) {
        QVERIFY(chooseProfile(w, again, profile));
        for (const Walked &c : walked) {
            if (c.profile != profile)
                continue;
            if (!showPageWithFile(w, c.page, *subject, walkedFiles))
                failures << QStringLiteral("after the restart, %1: the file %2 is not listed").arg(w.pageNames.at(c.page), walkedFiles.value(c.page).file);
            const QVariant shown = RememberWalk::valueOf(RememberWalk::find(w.pages.at(c.page), c.key));
            const QString where = QStringLiteral("%1%2: %3 (%4)").arg(w.pageNames.at(c.page), profileName(profile, profileCount), c.key, c.kind);
            // What the page shows after the restart is what the device holds.
            bool isCompared = false;
            if (const QString otherwise = heldOtherwise(again, w.pages.at(c.page), c.key, &isCompared); !otherwise.isEmpty())
                failures << QStringLiteral("after the restart, %1: %2").arg(where, otherwise);
            if (shown == c.shown)
                continue;
            if (const NotKept *n = notKeptEntry(where)) {
                excused << QStringLiteral("%1 (%2)").arg(where, QLatin1String(n->why));
                continue;
            }
            failures << QStringLiteral("%1 was %2, came back %3").arg(where, c.shown.toString(), shown.toString());
        }
    }
    // Reading the pages changed nothing the device holds.
    const QMap<QString, QByteArray> after = again.deviceState();
    for (auto it = met.cbegin(); it != met.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            failures << QStringLiteral("showing the pages changed the device's %1").arg(it.key());
    }
    // The switches the walk turned on, turned off again: off is stored too, and comes back
    // off after a further restart.
    QList<Walked> turnedOff;
    Told toldAgain(w.device);
    for (int profile = 0; profile < profileCount && failures.isEmpty(); ++profile) {
        QVERIFY(chooseProfile(w, again, profile));
        for (const Walked &c : std::as_const(walked)) {
            if (c.profile != profile || c.kind != QLatin1String("switch") || c.before != QVariant(false) || c.shown != QVariant(true))
                continue;
            showPageWithFile(w, c.page, *subject, walkedFiles);
            QQuickItem *item = RememberWalk::find(w.pages.at(c.page), c.key);
            // A radio button is turned off by choosing another.
            if (!item || !item->isVisible() || !item->isEnabled() || RememberWalk::valueOf(item) != QVariant(true)
                || item->property("autoExclusive").toBool())
                continue;
            toldAgain.mark();
            RememberWalk::restore(w.view, RememberWalk::Control{c.key, c.kind, item}, c.before);
            QQuickItem *now = RememberWalk::find(w.pages.at(c.page), c.key);
            if (now && RememberWalk::valueOf(now) == c.before)
                turnedOff << c;
            else if (const QString trap = RememberWalk::takesNoInput(RememberWalk::Control{c.key, c.kind, now}, c.shown, toldAgain.said());
                     !trap.isEmpty())
                failures << QStringLiteral("after the restart, turned off, %1%2: %3 (%4): %5")
                                .arg(w.pageNames.at(c.page), profileName(profile, profileCount), c.key, c.kind, trap);
        }
    }
    if (!turnedOff.isEmpty()) {
        QVERIFY2(again.quit(), "the program did not quit");
        ProgramRun third(ids);
        QTest::qWait(200);
        OpenedWindow w3 = open(third, *subject);
        QVERIFY2(w3.view && w3.pages.size() == pageCount, "the window did not open a third time");
        for (int profile = 0; profile < profileCount; ++profile) {
            QVERIFY(chooseProfile(w3, third, profile));
            for (const Walked &c : std::as_const(turnedOff)) {
                if (c.profile != profile)
                    continue;
                showPageWithFile(w3, c.page, *subject, walkedFiles);
                const QVariant shown = RememberWalk::valueOf(RememberWalk::find(w3.pages.at(c.page), c.key));
                if (shown != c.before)
                    failures << QStringLiteral("%1%2: %3 (%4) turned off again came back %5 after a further restart")
                                    .arg(w3.pageNames.at(c.page), profileName(profile, profileCount), c.key, c.kind, shown.toString());
            }
        }
    }
    qInfo("%s: %d controls kept over %d pages and %d profiles, %d switches off again; files made: %d; not kept by design: %s",
          subject->name, int(walked.size()), pageCount, profileCount, int(turnedOff.size()), int(walkedFiles.size()),
          qPrintable(excused.isEmpty() ? QStringLiteral("none") : excused.join(QStringLiteral("; "))));
    for (const QString &f : std::as_const(failures))
        qWarning("%s", qPrintable(f));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 controls came back otherwise or could not be set (above)").arg(failures.size())));
}

// The walker on a page with one control of each kind: it finds the ones that set something (not
// the tab bar, a plain button, a hidden or disabled control, a list with one entry), gives each
// another value through its input, and says which one does not take it (a spin box that takes no
// typed number), and which of those takes no input while it is not greyed, unless the user was
// told why.
void TestRememberWalk::walkerSetsEachKindAsAUser()
{
    QTemporaryDir dir;
    QFile qml(dir.filePath(QStringLiteral("page.qml")));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write(R"(
        import QtQuick
        import QtQuick.Controls
        Column {
            width: 400; height: 560
            TabBar { TabButton { text: "One" } TabButton { text: "Two" } }
            Switch { objectName: "switch" }
            Switch { objectName: "refusing"; onToggled: checked = false }
            ComboBox { objectName: "list"; model: ["a", "b", "c"] }
            ComboBox { objectName: "single"; model: ["a"] }
            Slider { objectName: "slider"; from: 0; to: 10; stepSize: 1 }
            SpinBox { objectName: "typed"; editable: true; to: 20 }
            SpinBox { objectName: "arrowsOnly"; to: 20 }
            TextField { objectName: "text" }
            Button { objectName: "action"; text: "Do" }
            CheckBox { objectName: "disabled"; enabled: false }
            CheckBox { objectName: "hidden"; visible: false }
        }
    )");
    qml.close();
    QQuickWidget view;
    view.resize(400, 560);
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList found;
    QStringList problems;
    QStringList traps;
    for (const RememberWalk::Control &c : RememberWalk::controlsOf(view.rootObject())) {
        found << c.key + QLatin1Char(' ') + c.kind;
        const QVariant before = RememberWalk::valueOf(c.item);
        const QString problem = RememberWalk::change(&view, c);
        if (const QString trap = RememberWalk::takesNoInput(c, before, {}); !trap.isEmpty()) {
            traps << c.key + QStringLiteral(": ") + trap;
            QCOMPARE(RememberWalk::takesNoInput(c, before, {QStringLiteral("Not now.")}), QString());
        }
        if (!problem.isEmpty())
            problems << c.key + QStringLiteral(": ") + problem;
        else
            QVERIFY2(RememberWalk::valueOf(c.item) != before, qPrintable(c.key));
        QCOMPARE(RememberWalk::find(view.rootObject(), c.key), c.item.data());
    }
    QCOMPARE(found, (QStringList{QStringLiteral("switch switch"), QStringLiteral("refusing switch"), QStringLiteral("list list"), QStringLiteral("slider slider"),
                                 QStringLiteral("typed spin box"), QStringLiteral("arrowsOnly spin box"),
                                 QStringLiteral("text text")}));
    QCOMPARE(problems, (QStringList{QStringLiteral("refusing: stayed false"), QStringLiteral("arrowsOnly: typed 1 and Enter, it shows 0")}));
    QCOMPARE(traps, QStringList{QStringLiteral("refusing: takes no input while not greyed")});
}

// A page whose controls wait for a file: the walker makes one with the pane's New and chooses
// it again later with a click on its entry; a page with controls of its own gets none.
void TestRememberWalk::walkerMakesAFileForAPageThatEditsOne()
{
    QTemporaryDir dir;
    QFile qml(dir.filePath(QStringLiteral("page.qml")));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write(R"(
        import QtQuick
        import QtQuick.Controls
        Row {
            width: 600; height: 300
            Column {
                id: pane
                objectName: "fbTimers"
                width: 200
                property var files: ["Old.ini"]
                property string currentFile: ""
                readonly property string currentPath: currentFile === "" ? "" : "/t/" + currentFile
                Button { objectName: "fbTimersNew"; text: "New"; onClicked: { pane.files = pane.files.concat(["New Timer.ini"]); pane.currentFile = "New Timer.ini" } }
                Repeater {
                    model: pane.files
                    ItemDelegate { width: 200; text: "   " + modelData; onClicked: pane.currentFile = modelData }
                }
            }
            CheckBox { objectName: "chbEdited"; enabled: pane.currentFile !== "" }
        }
    )");
    qml.close();
    QQuickWidget view;
    view.resize(600, 300);
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem *page = view.rootObject();
    QVERIFY(RememberWalk::controlsOf(page).isEmpty());
    const auto made = RememberWalk::makeFile(&view, page);
    QVERIFY(made);
    QCOMPARE(made->pane, QStringLiteral("fbTimers"));
    QCOMPARE(made->file, QStringLiteral("New Timer.ini"));
    QCOMPARE(RememberWalk::controlsOf(page).size(), 1);
    QVERIFY2(!RememberWalk::makeFile(&view, page), "a page with controls gets no file");
    QObject *pane = PageDriver::findDeep(page, QStringLiteral("fbTimers"));
    pane->setProperty("currentFile", QString());
    QVERIFY(RememberWalk::chooseFile(&view, page, *made));
    QCOMPARE(pane->property("currentFile").toString(), made->file);
    QVERIFY(!RememberWalk::chooseFile(&view, page, RememberWalk::MadeFile{made->pane, QStringLiteral("Gone.ini")}));
    // A pane named by the walk gets a file while it has none chosen, and only then.
    pane->setProperty("currentFile", QString());
    QVERIFY(RememberWalk::makeFile(&view, page, QStringLiteral("fbTimers")));
    QVERIFY(!RememberWalk::makeFile(&view, page, QStringLiteral("fbTimers")));
}

void TestRememberWalk::headsetButtonComesBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("other");
    QTest::newRow("FPS") << "swFps" << "swBass";
    QTest::newRow("bass") << "swBass" << "swFps";
    QTest::newRow("virtual sound") << "swVirtualSound" << "";
}

// A headset button's effect switched on last of all is on again after a restart: the switch
// shows what the chip kept, not a flag of the page's own.
void TestRememberWalk::headsetButtonComesBack()
{
    QFETCH(QString, control);
    QFETCH(QString, other);
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")})));
    const Subject &headset = subjects[std::size(subjects) - 2];
    QCOMPARE(QLatin1String(headset.name), QLatin1String("CM108AH"));
    const auto switchOf = [&](OpenedWindow &w) {
        return qobject_cast<QQuickItem *>(PageDriver::findDeep(w.pages.value(0), control));
    };
    {
        ProgramRun run(QLatin1String(headset.productIds));
        OpenedWindow w = open(run, headset);
        QVERIFY(!w.pages.isEmpty());
        showPage(w, 0, headset);
        QQuickItem *button = switchOf(w);
        QVERIFY(button);
        const RememberWalk::Control c{control, QStringLiteral("switch"), button};
        QCOMPARE(RememberWalk::change(w.view, c), QString());
        QVERIFY(button->property("checked").toBool());
        if (!other.isEmpty())
            QVERIFY(!PageDriver::findDeep(w.pages.value(0), other)->property("checked").toBool());
        QVERIFY(run.quit());
    }
    ProgramRun again(QLatin1String(headset.productIds));
    OpenedWindow w = open(again, headset);
    QVERIFY(!w.pages.isEmpty());
    showPage(w, 0, headset);
    QVERIFY(switchOf(w));
    QVERIFY2(switchOf(w)->property("checked").toBool(), qPrintable(control + QStringLiteral(" came back off")));
}

QTEST_MAIN(TestRememberWalk)
#include "tst_rememberwalk.moc"
