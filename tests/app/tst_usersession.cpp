// The program as a user meets it: started on a remembered simulated device, on a desktop with a
// window manager and a tray, driven only by clicks at its controls and typed keys. Each page's
// main job is done and its answer read from the screen; a profile is exported and loaded into
// another profile through the file dialog; the user goes back to the device list, quits from
// the tray, starts the program again and finds everything as it was set. The pictures of every
// step are kept below KELM_SCREENSHOTS (or the working folder's "usersession").

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"
#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/devicewindow/filepanes.h"
#include "framework/hiddevice.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/timernotifier.h"
#include "headset/cm108ah.h"
#include "headset/cm108ahvirtualspeaker.h"
#include "headset/cm108b.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/simcatalogue.h"
#include "platform/singleinstance/singleinstance.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/rememberwalk.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/usersession.h"
#include "tests/kit/xdisplaytools.h"

#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTimer>
#include <QScreen>
#include <QSet>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QApplication>

namespace {

QString desktopMissing;

// What a user sets on a profile, as the device object holds it: a key's function, another
// key's macro, the colour; on a mouse also stage 3's DPI, the active stage and the polling rate.
using Snapshot = QVariantMap;

struct Family
{
    const char *name;
    const char *productId;
    const char *pack;
    // A mouse has the Performance page and its buttons are chosen in a list; a keyboard's keys
    // are clicked on its picture.
    bool mouse;
    int functionKey;
    int macroKey;
    const char *category;
    const char *function;
    const char *lightingPage;
    // Changes the lighting on its page; what the page shows of it.
    std::function<bool(UserSession &, QQuickWidget *)> changeLighting;
    std::function<QString(QQuickWidget *)> lightingShown;
    std::function<int(HIDDevice *)> currentProfile;
    std::function<Snapshot(HIDDevice *, int profile)> snapshot;
    // A keyboard whose Keyboard page sets the keyboard mode.
    bool keyboardMode = false;
};

Snapshot snapshotOf(const QByteArray &key, const QByteArray &macroKey, const QStringList &macroArguments,
                    const QByteArray &colour)
{
    return {{QStringLiteral("function key"), key.toHex()},
            // The macro's kind and file; its block in the device is the profile's own.
            {QStringLiteral("macro key"), macroKey.left(1).toHex() + ' ' + macroArguments.join(QLatin1Char(' ')).toUtf8()},
            {QStringLiteral("macro key code"), macroKey.toHex()},
            {QStringLiteral("lighting"), colour.toHex()}};
}

Snapshot withPerformance(Snapshot snapshot, int dpi, int stage, int rate)
{
    snapshot.insert(QStringLiteral("stage 3 DPI"), dpi);
    snapshot.insert(QStringLiteral("active stage"), stage);
    snapshot.insert(QStringLiteral("polling rate"), rate);
    return snapshot;
}

QColor colourOf(QQuickWidget *view, const QString &name)
{
    QQuickItem *item = UserSession::find(view, name);
    return item ? item->property("color").value<QColor>() : QColor();
}

// The colour page: a swatch taken and applied.
bool applySwatch(UserSession &s, QQuickWidget *view)
{
    const QColor swatch = colourOf(view, QStringLiteral("swatch3"));
    if (!swatch.isValid() || !s.click(view, QStringLiteral("swatch3")))
        return false;
    if (!QTest::qWaitFor([&] { return colourOf(view, QStringLiteral("ledPreview")).rgb() == swatch.rgb(); }, 5000)) {
        QTest::qFail("the preview does not show the swatch's colour", __FILE__, __LINE__);
        return false;
    }
    return s.click(view, QStringLiteral("btnApplyLedColor"));
}

QString previewColour(QQuickWidget *view)
{
    return colourOf(view, QStringLiteral("ledPreview")).name();
}

QString textOf(QQuickWidget *view, const QString &name);

// A lighting page of effects: another effect in the box of that name; the effect it shows.
// effect, or the one after it when the page shows it already.
std::function<bool(UserSession &, QQuickWidget *)> chooseEffect(const char *combo, int effect = 2)
{
    return [name = QLatin1String(combo), effect](UserSession &s, QQuickWidget *view) {
        QQuickItem *box = s.waitFor(view, name);
        return box && s.choose(view, name, box->property("currentIndex").toInt() == effect ? effect + 1 : effect);
    };
}

std::function<QString(QQuickWidget *)> effectShown(const char *combo)
{
    return [name = QLatin1String(combo)](QQuickWidget *view) { return textOf(view, name); };
}

// red << 16 | green << 8 | blue as three bytes.
QByteArray rgbBytes(uint rgb)
{
    return QByteArray(1, char(rgb >> 16)) + char(rgb >> 8) + char(rgb);
}

QByteArray bytesOf(const std::array<uchar, 4> &a)
{
    return QByteArray(reinterpret_cast<const char *>(a.data()), int(a.size()));
}

// A keyboard of the Quaril Lite's design: the Lite and the N5 editions share its keys, pages and
// profiles.
Family quarilLiteDesign(const char *name, const char *productId, const char *pack)
{
    return {name, productId, pack, false, 9, 20, "Media", "Play/Pause", "pageKeyboardLuminance", applySwatch,
            previewColour, [](HIDDevice *d) { return int(qobject_cast<QuarilLite *>(d)->currentProfileIndex()); },
            [](HIDDevice *d, int p) {
                QuarilLiteProfile *profile = qobject_cast<QuarilLite *>(d)->profiles().at(p);
                const auto bytes = [&](int key) {
                    const uchar *definition = profile->keyDefinition(key);
                    return definition ? QByteArray(reinterpret_cast<const char *>(definition), 4) : QByteArray();
                };
                return snapshotOf(bytes(9), bytes(20), profile->keyArguments(20), rgbBytes(profile->ledColor()));
            },
            true};
}

// A keyboard of the Quaril RGB's design: both editions share its keys, pages and profiles.
Family quarilRGBDesign(const char *name, const char *productId, const char *pack)
{
    return {name, productId, pack, false, 10, 20, "Media", "Play/Pause", "pageKeyboardLuminance",
            chooseEffect("cbLedEffect"), effectShown("cbLedEffect"),
            [](HIDDevice *d) {
                auto *keyboard = qobject_cast<QuarilRGB *>(d);
                return int(keyboard->profiles().indexOf(keyboard->currentProfile()));
            },
            [](HIDDevice *d, int p) {
                QuarilRGBProfile *profile = qobject_cast<QuarilRGB *>(d)->profiles().at(p);
                const auto code = [&](int key) {
                    const quint32 c = profile->keyCode(key);
                    return QByteArray(1, char(c >> 24)) + char(c >> 16) + char(c >> 8) + char(c);
                };
                uchar model[4] = {};
                profile->readLedModel(model);
                return snapshotOf(code(10), code(20), profile->keyArguments(20),
                                  QByteArray(reinterpret_cast<const char *>(model), 4));
            }};
}

const Family families[] = {
    {"Drask", "B401", "drask.qrs", true, 2, 3, "Mouse", "Forward", "pageMouseLuminance", applySwatch, previewColour,
     [](HIDDevice *d) { return qobject_cast<Drask *>(d)->currentProfileIndex(); },
     [](HIDDevice *d, int p) {
         DraskProfile *profile = qobject_cast<Drask *>(d)->profiles().at(p);
         return withPerformance(snapshotOf(profile->keyDefinition(2), profile->keyDefinition(3),
                                           profile->keyArguments(3), profile->ledColor()),
                                profile->dpiValue(2), profile->refreshDpiLevel(), profile->pollingRate());
     }},
    {"Tolm", "B409", "tolm.qrs", false, 10, 20, "Media", "Play/Pause", "pageKeyboardLuminance", applySwatch, previewColour,
     [](HIDDevice *d) { return qobject_cast<Tolm *>(d)->currentProfileIndex(); },
     [](HIDDevice *d, int p) {
         TolmProfile *profile = qobject_cast<Tolm *>(d)->profiles().at(p);
         const auto bytes = [&](int key) { return QByteArray(reinterpret_cast<const char *>(profile->keyDefinition(key)), 4); };
         return snapshotOf(bytes(10), bytes(20), profile->keyArguments(20), rgbBytes(profile->ledColor()));
     }},
    {"Korvo Q7 RGB", "B50D", "KorvoQ7.qrs", true, 2, 3, "Mouse", "Forward", "pageMouseLuminance", chooseEffect("cbEffect"),
     effectShown("cbEffect"),
     [](HIDDevice *d) { return qobject_cast<KorvoRGBQ7 *>(d)->currentProfileIndex(); },
     [](HIDDevice *d, int p) {
         KorvoRGBQ7Profile *profile = qobject_cast<KorvoRGBQ7 *>(d)->profiles().at(p);
         const std::array<uchar, 4> model = profile->ledModel();
         return withPerformance(snapshotOf(bytesOf(profile->keyDefinition(2)), bytesOf(profile->keyDefinition(3)),
                                           profile->keyArguments(3), bytesOf(model)),
                                int(profile->dpiValue(2)), profile->dpiStage(), profile->pollingRate());
     }},
    // Effect 2 is the second profile's own, with the same light level and speed.
    {"Korvo R7 RGB", "B50A", "korvoRGB.qrs", true, 2, 3, "Mouse", "Forward", "pageMouseLuminance", chooseEffect("cbEffect", 3),
     effectShown("cbEffect"),
     [](HIDDevice *d) { return int(qobject_cast<KorvoRGB *>(d)->currentProfileIndex()); },
     [](HIDDevice *d, int p) {
         KorvoRGBProfile *profile = qobject_cast<KorvoRGB *>(d)->profiles().at(p);
         std::array<quint8, 4> model{};
         profile->getLedModel(model.data());
         return withPerformance(snapshotOf(bytesOf(profile->keyDefinition(2)), bytesOf(profile->keyDefinition(3)),
                                           profile->keyArguments(3), bytesOf(model)),
                                profile->dpiLevelValue(2), profile->getDPILevel(), profile->pollingRate());
     }},
    quarilRGBDesign("Quaril RGB", "B500", "quarilRGB.qrs"),
    // The R7 and its KAV 2 edition, the second edition of the Quaril RGB's design and pages.
    quarilRGBDesign("Quaril R7 RGB", "B506", "quarilR7RGB.qrs"),
    quarilRGBDesign("KAV 2 RGB", "B510", "quarilR7RGBOEM.qrs"),
    {"Vellin Lite", "B40F", "vellinlite.qrs", true, 2, 3, "Mouse", "Forward", "pageMouseLuminance", applySwatch, previewColour,
     [](HIDDevice *d) {
         auto *mouse = qobject_cast<VellinLite *>(d);
         return int(mouse->profiles().indexOf(mouse->currentProfile()));
     },
     [](HIDDevice *d, int p) {
         VellinLiteProfile *profile = qobject_cast<VellinLite *>(d)->profile(p);
         return withPerformance(snapshotOf(profile->keyDefinition(2), profile->keyDefinition(3),
                                           profile->keyArguments(3), profile->ledColor()),
                                int(profile->dpiLevelValue(2)), profile->dpiLevelField(), int(profile->pollingRate()));
     }},
    // Tab and X, plain keys of the delivered key table.
    quarilLiteDesign("Quaril Lite", "B40E", "quarillite.qrs"),
    // The Lite's design under the N5's id, in its own pack.
    quarilLiteDesign("Quaril N5", "B507", "quarilQ7.qrs"),
};

// Picks the key on the Keys page: in the list of a mouse's buttons, on a keyboard's picture.
bool chooseKey(UserSession &s, QQuickWidget *view, const Family &family, int key)
{
    return family.mouse ? s.choose(view, QStringLiteral("cbKey"), key) : s.click(view, QStringLiteral("key%1").arg(key));
}


// The list's entry reads the model name of the device the program found.
// The device list's page says what it offers: a language chosen from named languages.
bool languageBoxReads(QQuickWidget *list)
{
    QQuickItem *box = UserSession::find(list, QStringLiteral("ddlExplainLanguage"));
    const QStringList names = box ? box->property("items").toStringList() : QStringList();
    const int index = box ? box->property("index").toInt() : -1;
    if (names.isEmpty() || index < 0 || index >= names.size() || names.at(index).isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("the Language box offers [%1] at %2").arg(names.join(QStringLiteral(", "))).arg(index)),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool entryNamesTheModel(UserSession &s, QQuickItem *entry)
{
    // A device whose plug-in reads run is listed as being read: the user waits until it is not.
    if (entry)
        (void)QTest::qWaitFor([&] { return !entry->property("beingRead").toBool(); }, 30000);
    const Widget *program = s.program();
    if (program->foundDevices.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("%1 devices found").arg(program->foundDevices.size())), __FILE__, __LINE__);
        return false;
    }
    const QString model = program->deviceTable.value(program->foundDevices.first().did).modelName;
    if (model.isEmpty() || entry->property("text").toString() != model) {
        QTest::qFail(qPrintable(QStringLiteral("the device list reads \"%1\" for the %2")
                                    .arg(entry->property("text").toString(), model)),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The window of the device the list shows first, opened with a click on its entry.
DevicePageWindow *openFromTheList(UserSession &s, int clicks = 1)
{
    Widget *program = s.program();
    QmlView *list = program->settingsWindow ? program->settingsWindow->view() : nullptr;
    if (!list) {
        QTest::qFail("no settings window", __FILE__, __LINE__);
        return nullptr;
    }
    QQuickItem *entry = s.waitFor(list, QStringLiteral("deviceEntry"), 20000);
    if (!entry) {
        s.shot(QStringLiteral("no device in the list"));
        QTest::qFail("the device list shows no device", __FILE__, __LINE__);
        return nullptr;
    }
    s.shot(QStringLiteral("device list"));
    if (!entryNamesTheModel(s, entry) || !languageBoxReads(list))
        return nullptr;
    if (clicks > 1)
        s.clickAt(UserSession::restingCentre(list, entry), 1, clicks);
    else if (!s.click(list, entry, QStringLiteral("deviceEntry")))
        return nullptr;
    DevicePageWindow *window = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (const FoundDevice &d : std::as_const(program->foundDevices)) {
            window = qobject_cast<DevicePageWindow *>(program->settingsWindow->deviceWindow(d.did));
            if (window && window->isVisible() && window->window()->windowHandle()
                && window->window()->windowHandle()->isExposed())
                return true;
        }
        return false;
    }, 20000);
    if (!shown) {
        QTest::qFail("the device window did not open", __FILE__, __LINE__);
        return nullptr;
    }
    s.waitFor(window->view(), QStringLiteral("tabs"));
    s.shot(QStringLiteral("device window"));
    return window;
}

// The page of the tab bar that shows this text.
bool showTab(UserSession &s, QQuickWidget *view, const QString &tab, const QString &page)
{
    if (!s.click(view, QStringLiteral("text:") + tab))
        return false;
    const bool shown = s.waitFor(view, page) != nullptr;
    s.shot(tab);
    if (!shown)
        QTest::qFail(qPrintable(QStringLiteral("%1 did not show %2").arg(tab, page)), __FILE__, __LINE__);
    return shown;
}

int indexOf(QQuickWidget *view, const char *combo, const char *text)
{
    return PageDriver::indexOfText(UserSession::find(view, QLatin1String(combo)), text);
}

QString textOf(QQuickWidget *view, const QString &name)
{
    QQuickItem *item = UserSession::find(view, name);
    if (!item)
        return QStringLiteral("<%1 not shown>").arg(name);
    // A combo box shows its entry's text.
    const QVariant shown = item->property("displayText");
    return (shown.isValid() ? shown : item->property("text")).toString();
}

// The line that says what the chosen key does, once it says it.
bool keySays(UserSession &s, QQuickWidget *view, const QString &what)
{
    const bool says = QTest::qWaitFor([&] { return textOf(view, QStringLiteral("txtKeyFunction")).contains(what); }, 5000);
    s.shot(QStringLiteral("key says ") + what);
    if (!says)
        qWarning().noquote() << "The key's function reads" << textOf(view, QStringLiteral("txtKeyFunction"));
    return says;
}

// Chooses a key on the Keys page and gives it a function of a category.
bool assignFunction(UserSession &s, QQuickWidget *view, const Family &family)
{
    const char *category = family.category;
    const char *function = family.function;
    if (!chooseKey(s, view, family, family.functionKey))
        return false;
    const int c = indexOf(view, "cbCategory", category);
    if (c < 0 || !s.choose(view, QStringLiteral("cbCategory"), c))
        return false;
    const int f = indexOf(view, "cbFunction", function);
    if (f < 0 || !s.choose(view, QStringLiteral("cbFunction"), f))
        return false;
    return s.click(view, QStringLiteral("btnAssign")) && keySays(s, view, QLatin1String(function));
}

// A picture of the window's page as it stands, kept as "truth-<name>.png" where KELM_SCREENSHOTS
// says: the window only, drawn once more first.
bool keepPage(QQuickWidget *view, const QString &name)
{
    QTest::qWait(150);
    return Screenshot::keep(view->grabFramebuffer(), QStringLiteral("truth-%1.png").arg(name));
}

// The same of the notices on screen: the part of the notice display their words take, with a
// margin.
bool keepNotices(const QString &name)
{
    OSD *osd = OSD::instance();
    QmlView *view = osd ? osd->view() : nullptr;
    if (!view || !view->rootObject())
        return false;
    QTest::qWait(150);
    QRectF words;
    QList<QQuickItem *> items{qobject_cast<QQuickItem *>(view->rootObject())};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (!item || !item->isVisible() || item->opacity() <= 0)
            continue;
        if (!item->property("text").toString().isEmpty())
            words |= item->mapRectToScene(item->boundingRect());
        items += item->childItems();
    }
    if (words.isEmpty())
        return false;
    const QImage all = view->grabFramebuffer();
    const QRect part = words.toAlignedRect().adjusted(-24, -24, 24, 24).intersected(all.rect());
    return Screenshot::keep(all.copy(part), QStringLiteral("truth-%1.png").arg(name));
}

// The program's file dialog, kept once it lists its folder (the session answers it meanwhile).
void keepDialogOnceListed(QTimer *timer, const QString &name)
{
    timer->setInterval(40);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            for (QAbstractItemView *list : dialog->findChildren<QAbstractItemView *>()) {
                if (list->isVisible() && list->model() && list->width() > 200
                    && list->model()->rowCount(list->rootIndex()) > 0) {
                    timer->stop();
                    Screenshot::keep(dialog->grab().toImage(), QStringLiteral("truth-%1.png").arg(name));
                    return;
                }
            }
        }
    });
    timer->start();
}

// Makes a new macro on the Macros page, types its lines and saves it; the file's name.
QString makeMacro(UserSession &s, QQuickWidget *view, const QStringList &lines)
{
    QQuickItem *editor = s.waitFor(view, QStringLiteral("pageMacroManagement"));
    if (!editor || !s.click(view, QStringLiteral("fbMMMacroNew")))
        return QString();
    QString file;
    if (!QTest::qWaitFor([&] { return !(file = editor->property("currentFile").toString()).isEmpty(); }, 5000)) {
        QTest::qFail("New macro made no file", __FILE__, __LINE__);
        return QString();
    }
    if (!s.click(view, QStringLiteral("taMacro")))
        return QString();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            s.keys({QStringLiteral("Return")});
        s.type(lines.at(i));
    }
    if (!QTest::qWaitFor([&] { return textOf(view, QStringLiteral("taMacro")) == lines.join(QLatin1Char('\n')); }, 5000)) {
        QTest::qFail(qPrintable(QStringLiteral("the macro reads \"%1\"").arg(textOf(view, QStringLiteral("taMacro")))),
                     __FILE__, __LINE__);
        return QString();
    }
    if (!s.click(view, QStringLiteral("btnSaveMacro")) || !s.answered(QStringLiteral("Macro saved.")))
        return QString();
    return QFileInfo(file).fileName();
}

// Gives the key the macro file, chosen in the Keys page's macro pane.
bool assignMacro(UserSession &s, QQuickWidget *view, const Family &family, const QString &file)
{
    if (!chooseKey(s, view, family, family.macroKey))
        return false;
    const int c = indexOf(view, "cbCategory", "Macro");
    if (c < 0) {
        QTest::qFail("no Macro category", __FILE__, __LINE__);
        return false;
    }
    if (!s.choose(view, QStringLiteral("cbCategory"), c))
        return false;
    // Assign before a file is chosen says what is missing.
    if (!s.clickForAnswer(view, QStringLiteral("btnAssign"), QStringLiteral("Choose a macro file in the list first."))) {
        QTest::qFail("Assign without a macro file says nothing", __FILE__, __LINE__);
        return false;
    }
    // The pane lists the file made on the other page without being asked to.
    QQuickItem *entry = s.waitFor(view, QStringLiteral("text:") + file, 5000);
    s.shot(QStringLiteral("macro pane"));
    if (!s.click(view, entry, file) || !s.click(view, QStringLiteral("btnAssign")))
        return false;
    if (!keySays(s, view, QFileInfo(file).completeBaseName())) {
        QTest::qFail("the key does not show its macro", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The files below the folder, by their paths from it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

// Export of the current profile under the name the dialog proposes; the name of the file written.
QString exportProfile(UserSession &s, QQuickWidget *view, const QString &folder)
{
    const QStringList before = filesBelow(folder);
    s.answerFileDialog(QString());
    if (!s.click(view, QStringLiteral("btnSaveProfile")))
        return QString();
    if (!QTest::qWaitFor([&] { return s.dialogDone(); }, 20000)) {
        QTest::qFail("the Export dialog did not close", __FILE__, __LINE__);
        return QString();
    }
    if (!s.dialogProblems().isEmpty()) {
        QTest::qFail(qPrintable(s.dialogProblems().join(QLatin1String("; "))), __FILE__, __LINE__);
        return QString();
    }
    if (!s.answered(QStringLiteral("Profile exported to")))
        return QString();
    for (const QString &name : filesBelow(folder)) {
        if (!before.contains(name))
            return QFileInfo(name).fileName();
    }
    QTest::qFail(qPrintable(QStringLiteral("no new file below %1").arg(folder)), __FILE__, __LINE__);
    return QString();
}

// Load of the file into the current profile through the dialog's list.
bool loadProfile(UserSession &s, QQuickWidget *view, const QString &file)
{
    s.answerFileDialog(file);
    if (!s.click(view, QStringLiteral("btnLoadProfile")))
        return false;
    if (!QTest::qWaitFor([&] { return s.dialogDone(); }, 20000)) {
        QTest::qFail("the Load dialog did not close", __FILE__, __LINE__);
        return false;
    }
    if (!s.dialogProblems().isEmpty()) {
        QTest::qFail(qPrintable(s.dialogProblems().join(QLatin1String("; "))), __FILE__, __LINE__);
        return false;
    }
    return s.answered(QStringLiteral("loaded"));
}

// Makes a timer of two minutes on the Timers page and chooses it for the first key's notice;
// the timer's file name.
QString makeTimerAndChooseIt(UserSession &s, QQuickWidget *view)
{
    if (!showTab(s, view, QStringLiteral("Timers"), QStringLiteral("pageTimers")))
        return QString();
    QObject *page = PageDriver::pageOf(UserSession::find(view, QStringLiteral("pageTimers")));
    if (!s.click(view, QStringLiteral("fbTSTimerNew")))
        return QString();
    QString file;
    if (!QTest::qWaitFor([&] { return !(file = page->property("currentFile").toString()).isEmpty(); }, 5000)) {
        QTest::qFail("New made no timer", __FILE__, __LINE__);
        return QString();
    }
    QQuickItem *minutes = s.waitFor(view, QStringLiteral("sbTimerMinutes"));
    if (!s.click(view, minutes, QStringLiteral("sbTimerMinutes")))
        return QString();
    s.keys({QStringLiteral("ctrl+a")});
    s.type(QStringLiteral("2"));
    s.keys({QStringLiteral("Tab")});
    if (!QTest::qWaitFor([&] { return minutes->property("value").toInt() == 2; }, 5000)) {
        QTest::qFail(qPrintable(QStringLiteral("the minutes read %1").arg(minutes->property("value").toInt())), __FILE__, __LINE__);
        return QString();
    }
    s.shot(QStringLiteral("timer made"));
    const QString name = QFileInfo(file).fileName();
    if (!showTab(s, view, QStringLiteral("Notices"), QStringLiteral("pageNotices")))
        return QString();
    QQuickItem *timerOn = s.waitFor(view, QStringLiteral("chbTimerNotice"));
    if (!timerOn || (!timerOn->property("checked").toBool() && !s.click(view, timerOn, QStringLiteral("chbTimerNotice"))))
        return QString();
    // The pane lists the timer made on the other page without being asked to.
    QQuickItem *entry = s.waitFor(view, QStringLiteral("text:") + name, 5000);
    if (!s.click(view, entry, name))
        return QString();
    const bool chosen = QTest::qWaitFor([&] {
        return timerOn->property("checked").toBool() && !UserSession::find(view, QStringLiteral("text:No timer chosen"));
    }, 5000);
    s.shot(QStringLiteral("timer chosen"));
    if (!chosen) {
        QTest::qFail("the notice shows no timer", __FILE__, __LINE__);
        return QString();
    }
    return name;
}

// Renames the current profile and gives it a hot key, pressed into its field, where the family
// has hot keys; false when something did not take.
bool nameAndHotKey(UserSession &s, QQuickWidget *view, const QString &name, bool *hasHotKey)
{
    if (!s.click(view, QStringLiteral("tfProfileName")))
        return false;
    s.keys({QStringLiteral("ctrl+a")});
    s.type(name);
    if (!s.click(view, QStringLiteral("btnRenameProfile")))
        return false;
    if (!QTest::qWaitFor([&] { return textOf(view, QStringLiteral("btnProfile0")) == name; }, 5000)) {
        QTest::qFail(qPrintable(QStringLiteral("the profile reads %1").arg(textOf(view, QStringLiteral("btnProfile0")))),
                     __FILE__, __LINE__);
        return false;
    }
    *hasHotKey = UserSession::find(view, QStringLiteral("tfHotKey")) != nullptr;
    if (!*hasHotKey)
        return true;
    if (!s.click(view, QStringLiteral("tfHotKey")))
        return false;
    s.keys({QStringLiteral("ctrl+alt+h")});
    // Leaving the field registers it.
    if (!s.click(view, QStringLiteral("tfProfileName")))
        return false;
    const bool taken = QTest::qWaitFor([&] { return textOf(view, QStringLiteral("tfHotKey")) == QLatin1String("Ctrl+Alt+H"); }, 5000);
    s.shot(QStringLiteral("name and hot key"));
    if (!taken || UserSession::find(view, QStringLiteral("txtHotKeyMessage"))) {
        QTest::qFail(qPrintable(QStringLiteral("the hot key field reads \"%1\", the page says \"%2\"")
                                    .arg(textOf(view, QStringLiteral("tfHotKey")), textOf(view, QStringLiteral("txtHotKeyMessage")))),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Answers the next question with the button of that text, from inside the question's own event
// loop (the test's code waits below it); *asked tells that it was asked.
void answerQuestion(UserSession &s, const QString &button, bool *asked)
{
    auto *timer = new QTimer;
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [&s, timer, button, asked] {
        KELM *kelm = s.program()->settingsWindow;
        MsgBox *box = kelm ? kelm->msgBox() : nullptr;
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        QQuickItem *answer = nullptr;
        for (int i = 0; i < 3 && !answer; ++i) {
            QQuickItem *b = UserSession::find(box->view(), QStringLiteral("msgButton%1").arg(i));
            if (b && b->property("text").toString() == button)
                answer = b;
        }
        if (!answer)
            return;
        timer->stop();
        timer->deleteLater();
        *asked = true;
        s.shot(QStringLiteral("question"));
        s.click(box->view(), answer, button);
    });
    timer->start();
}

// The other keyboard mode, chosen on the Keyboard page and confirmed; the mode the page then shows.
int changeKeyboardMode(UserSession &s, QQuickWidget *view)
{
    if (!showTab(s, view, QStringLiteral("Keyboard"), QStringLiteral("pageKeyboardOptions")))
        return -1;
    QQuickItem *box = s.waitFor(view, QStringLiteral("cbKeyboardMode"));
    if (!box)
        return -1;
    const int wanted = box->property("currentIndex").toInt() == 1 ? 0 : 1;
    bool asked = false;
    answerQuestion(s, QStringLiteral("Yes"), &asked);
    if (!s.choose(view, QStringLiteral("cbKeyboardMode"), wanted))
        return -1;
    s.shot(QStringLiteral("keyboard mode"));
    if (!asked) {
        QTest::qFail("the keyboard mode changed without asking", __FILE__, __LINE__);
        return -1;
    }
    return box->property("currentIndex").toInt();
}

bool chooseProfile(UserSession &s, QQuickWidget *view, int index)
{
    if (!s.click(view, QStringLiteral("btnProfile%1").arg(index)))
        return false;
    QQuickItem *menu = s.waitFor(view, QStringLiteral("menu"));
    return menu && QTest::qWaitFor([&] { return menu->property("currentProfile").toInt() == index; }, 5000);
}

// Back to the device list with the window's own control.
bool backToTheList(UserSession &s, DevicePageWindow *window)
{
    if (!s.click(window->view(), QStringLiteral("btnDeviceList")))
        return false;
    QmlView *list = s.program()->settingsWindow->view();
    const bool back = QTest::qWaitFor([&] { return !window->isVisible() && list->isVisible()
                                                   && UserSession::find(list, QStringLiteral("deviceEntry")); },
                                      5000);
    s.shot(QStringLiteral("back to the list"));
    return back;
}

// The fields of the snapshot that differ from the other's; empty when none does.
QStringList differing(const Snapshot &a, const Snapshot &b)
{
    QStringList fields;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.value(it.key()) != it.value())
            fields << QStringLiteral("%1: %2 / %3").arg(it.key(), it.value().toString(), b.value(it.key()).toString());
    }
    return fields;
}

// The snapshot as another profile takes it on: without the macro's block number.
Snapshot asOtherProfile(Snapshot snapshot)
{
    snapshot.remove(QStringLiteral("macro key code"));
    return snapshot;
}


// ---- the headset page

// A switch of the headset page and the chip's effect it turns on.
struct EffectSwitch
{
    const char *control;
    const char *property;
};

// A spin box raised (or, at its top, lowered) with its arrow buttons, and the chip's value.
struct EffectLevel
{
    const char *control;
    const char *property;
    int steps;
};

// A list of named values and the chip's value: the entry's index, or its code in the box's list
// of codes when it has one.
struct EffectChoice
{
    const char *control;
    const char *property;
    const char *codes;
};

struct Headset
{
    const char *name;
    const char *productId;
    QObject *(*chip)();
    std::vector<EffectSwitch> switches;
    std::vector<EffectLevel> levels;
    std::vector<EffectChoice> choices;
    // A speaker of the virtual-speaker pad is dragged to another place.
    bool movesSpeaker;
    // Opening it asks whether to download the chip's driver kit, which a machine on simulated
    // devices lacks; the user declines and keeps the headset.
    bool asksForDriver;
};

const Headset headsets[] = {
    {"CM108AH", "B4FB", [] { return static_cast<QObject *>(CM108AH::instance()); },
     {{"swEq", "eqEnabled"}, {"swKeyShift", "keyShiftState"}, {"swVSpeaker", "VSpeakerEnabled"}},
     {{"sbKeyShiftLevel", "keyShiftLevel", 2}, {"sbRoomSize", "roomSize", 3}},
     {{"cbEqMode", "eqMode", nullptr}, {"cbSpeakerChannel", "speakerChannel", "codes"}},
     true, false},
    {"CM108B", "B4FA", [] { return static_cast<QObject *>(CM108B::instance()); },
     {{"swEq", "eqEnabled"}, {"swEnvState", "envState"}, {"swMicEcho", "karaokeMicEchoState"},
      {"swKeyShift", "keyShiftState"}},
     {{"sbEnvMode", "envMode", 2}, {"sbMicEchoLevel", "micEchoLevel", 3}, {"sbKeyShiftLevel", "keyShiftLevel", 2}},
     {{"cbEqMode", "eqMode", nullptr}},
     false, true},
};

// What the user set, as the chip holds it.
QVariantMap chipState(const Headset &headset)
{
    QObject *chip = headset.chip();
    QVariantMap state;
    for (const EffectSwitch &e : headset.switches)
        state.insert(QLatin1String(e.property), chip->property(e.property).toBool());
    for (const EffectLevel &e : headset.levels)
        state.insert(QLatin1String(e.property), chip->property(e.property));
    for (const EffectChoice &e : headset.choices)
        state.insert(QLatin1String(e.property), chip->property(e.property));
    state.insert(QStringLiteral("eqGain"), chip->property("eqGain"));
    return state;
}

// The chip's value an entry of the list stands for.
QVariant choiceValue(QQuickItem *box, const EffectChoice &choice, int index)
{
    if (!choice.codes)
        return index;
    const QVariantList codes = box->property(choice.codes).toList();
    return index >= 0 && index < codes.size() ? codes.at(index) : QVariant();
}

// The equaliser's sliders show the chip's curve.
bool slidersShowTheCurve(QQuickWidget *view, const Headset &headset)
{
    return QTest::qWaitFor([&] {
        const QVariantList gains = headset.chip()->property("eqGain").toList();
        if (gains.size() != 10)
            return false;
        for (int band = 0; band < 10; ++band) {
            QQuickItem *slider = UserSession::find(view, QStringLiteral("slEqBand%1").arg(band));
            if (!slider || qRound(slider->property("value").toReal() * 65536) != gains.at(band).toInt())
                return false;
        }
        return true;
    }, 5000);
}

// The page's controls show what the chip holds.
QStringList pageDiffers(UserSession &s, QQuickWidget *view, const Headset &headset, const QVariantMap &state)
{
    QStringList wrong;
    for (const EffectSwitch &e : headset.switches) {
        QQuickItem *control = s.waitFor(view, QLatin1String(e.control));
        if (!control || control->property("checked").toBool() != state.value(QLatin1String(e.property)).toBool())
            wrong << QLatin1String(e.control);
    }
    for (const EffectLevel &e : headset.levels) {
        QQuickItem *control = s.waitFor(view, QLatin1String(e.control));
        if (!control || control->property("value") != state.value(QLatin1String(e.property)))
            wrong << QLatin1String(e.control);
    }
    for (const EffectChoice &e : headset.choices) {
        QQuickItem *control = s.waitFor(view, QLatin1String(e.control));
        if (!control || choiceValue(control, e, control->property("currentIndex").toInt()) != state.value(QLatin1String(e.property)))
            wrong << QLatin1String(e.control);
    }
    if (!slidersShowTheCurve(view, headset))
        wrong << QStringLiteral("the equaliser's sliders");
    return wrong;
}

// The headset page, opened with a click on the headset's entry in the device list.
QQuickWidget *openHeadsetFromTheList(UserSession &s, const Headset &headset)
{
    QmlView *list = s.program()->settingsWindow ? s.program()->settingsWindow->view() : nullptr;
    if (!list) {
        QTest::qFail("no settings window", __FILE__, __LINE__);
        return nullptr;
    }
    QQuickItem *entry = s.waitFor(list, QStringLiteral("deviceEntry"), 20000);
    s.shot(QStringLiteral("device list"));
    if (!entryNamesTheModel(s, entry) || !languageBoxReads(list))
        return nullptr;
    bool asked = false;
    if (headset.asksForDriver)
        answerQuestion(s, QStringLiteral("No"), &asked);
    if (!s.click(list, entry, QStringLiteral("deviceEntry")))
        return nullptr;
    if (headset.asksForDriver)
        (void)QTest::qWaitFor([&] { return asked; }, 5000);
    if (asked != headset.asksForDriver) {
        QTest::qFail(asked ? "the headset asked for a driver" : "the headset did not ask for its driver kit", __FILE__, __LINE__);
        return nullptr;
    }
    const bool shown = s.waitFor(list, QStringLiteral("cbEqMode")) != nullptr;
    s.shot(QStringLiteral("headset page"));
    if (!shown) {
        QTest::qFail("the headset's entry did not show its page", __FILE__, __LINE__);
        return nullptr;
    }
    return list;
}

// One arrow button of the spin box pressed; false when it does not show.
bool pressArrow(UserSession &s, QQuickWidget *view, QQuickItem *box, bool up)
{
    auto *button = box->property(up ? "up" : "down").value<QObject *>();
    auto *indicator = button ? button->property("indicator").value<QQuickItem *>() : nullptr;
    return s.click(view, indicator, box->objectName() + (up ? QStringLiteral(" up") : QStringLiteral(" down")));
}

// The centre of the speaker's item and the chip's place of the speaker (metres on x and z).
struct SpeakerPlace
{
    QPoint shown;
    QPointF chip;
};

SpeakerPlace speakerPlace(QQuickWidget *view)
{
    QQuickItem *item = UserSession::find(view, QStringLiteral("vsSpeaker0"));
    QObject *speaker = CM108AH::instance()->virtualSpeakers().value(0);
    if (!item || !speaker)
        return {};
    return {UserSession::centre(view, item), QPointF(speaker->property("x").toReal(), speaker->property("z").toReal())};
}

// The pad shows the speaker where the chip has it: the item's centre at the chip's point.
bool speakerShownWhereTheChipHasIt(QQuickWidget *view)
{
    QQuickItem *field = UserSession::find(view, QStringLiteral("vsField"));
    if (!field)
        return false;
    const SpeakerPlace place = speakerPlace(view);
    const qreal scale = field->width() / 2;
    const QPoint expected = UserSession::centre(view, field)
        + QPoint(qRound(place.chip.x() * scale), qRound(-place.chip.y() * scale));
    return (place.shown - expected).manhattanLength() <= 2;
}

} // namespace

Q_DECLARE_METATYPE(const Family *)
Q_DECLARE_METATYPE(const Headset *)

class TestUserSession : public QObject
{
    Q_OBJECT
public:
    static void initMain();

private slots:
    void initTestCase();
    void asTheUserLeftIt_data();
    void asTheUserLeftIt();
    void headsetAsTheUserLeftIt_data();
    void headsetAsTheUserLeftIt();
    void tolmEssentialCountdownsOnEveryKey();
    void pagesSayWhatTheKeysHold_data();
    void pagesSayWhatTheKeysHold();
    void secondLayerAsTheUserLeftIt_data();
    void secondLayerAsTheUserLeftIt();
    void asDelivered_data();
    void asDelivered();
    void secondStartShowsTheList();
    void sampleNoticeNamesNoProfile();
    void noticesAsWritten();
    void paneTopsOfferOnlyWhatTheyDo_data();
    void paneTopsOfferOnlyWhatTheyDo();
    void windowLeftForALanguage_data();
    void windowLeftForALanguage();
    void windowSizes();
    void keyboardOnlyWayThrough_data();
    void keyboardOnlyWayThrough();
    void recordingKeepsItsKeys_data();
    void recordingKeepsItsKeys();
};

namespace {

// The item of the view that has the keys; null when the view has none of them.
QQuickItem *keysAt(QQuickWidget *view)
{
    QQuickItem *item = view->quickWindow()->activeFocusItem();
    return view->hasFocus() && item != view->quickWindow()->contentItem() && item != view->rootObject() ? item : nullptr;
}

// Whether the item or one it lies in has that object name.
bool isOrIn(QQuickItem *item, const QString &name)
{
    for (; item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

// The page's controls in the order Tab takes them, from the first.
QList<QQuickItem *> tabOrder(QQuickWidget *view)
{
    QList<QQuickItem *> order;
    QQuickItem *root = view->rootObject();
    for (QQuickItem *item = root->nextItemInFocusChain(true); item && item != root && !order.contains(item);
         item = item->nextItemInFocusChain(true))
        order.append(item);
    return order;
}

// Presses Tab until the keys are on that item; false after limit presses.
bool tabTo(UserSession &s, QQuickWidget *view, QQuickItem *target, int limit)
{
    for (int i = 0; i < limit && keysAt(view) != target; ++i) {
        QQuickItem *before = keysAt(view);
        s.keys({QStringLiteral("Tab")});
        if (!QTest::qWaitFor([&] { return keysAt(view) != before; }, 3000))
            return false;
    }
    return keysAt(view) == target;
}

// Presses Tab until the keys are on an item named name (or in it); false after limit presses.
bool tabTo(UserSession &s, QQuickWidget *view, const QString &name, int limit = 80)
{
    for (int i = 0; i < limit; ++i) {
        if (isOrIn(keysAt(view), name))
            return true;
        QQuickItem *before = keysAt(view);
        s.keys({QStringLiteral("Tab")});
        if (!QTest::qWaitFor([&] { return keysAt(view) != before; }, 3000)) {
            qWarning() << "Tab on" << before << "moved no focus on the way to" << name;
            return false;
        }
    }
    qWarning() << "Tab did not reach" << name << "; it is on" << keysAt(view);
    return isOrIn(keysAt(view), name);
}

// The tabs of the window's pages that can be chosen.
QList<QQuickItem *> pageTabs(QQuickItem *item)
{
    QList<QQuickItem *> tabs;
    if (item->inherits("QQuickTabButton") && item->isVisible() && item->isEnabled())
        tabs.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        tabs += pageTabs(child);
    return tabs;
}

// Tab pressed once for each control of the page from the one that has the keys: it takes
// every one in the page's order and comes round to where it began. Empty, or what went wrong.
QString tabsRound(UserSession &s, QQuickWidget *view)
{
    QQuickItem *start = keysAt(view);
    const QList<QQuickItem *> order = tabOrder(view);
    const qsizetype at = order.indexOf(start);
    if (at < 0)
        return QStringLiteral("the keys are on no control of the page");
    QList<QQuickItem *> expected = order.mid(at + 1) + order.mid(0, at + 1);
    QList<QQuickItem *> reached;
    const QMetaObject::Connection following = QObject::connect(view->quickWindow(), &QQuickWindow::activeFocusItemChanged, view, [&] {
        if (QQuickItem *item = keysAt(view); item && (reached.isEmpty() || item != reached.last()))
            reached.append(item);
    });
    s.keys(QStringList(order.size(), QStringLiteral("Tab")));
    (void)QTest::qWaitFor([&] { return reached.size() >= expected.size(); }, 5000);
    QObject::disconnect(following);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i >= reached.size() || reached.at(i) != expected.at(i)) {
            QQuickItem *stuck = i > 0 && i <= reached.size() ? reached.at(i - 1) : start;
            return QStringLiteral("Tab went no further than %1 \"%2\" (%3 of %4 controls)")
                .arg(QString::fromLatin1(stuck->metaObject()->className()), stuck->objectName())
                .arg(i)
                .arg(expected.size());
        }
    }
    return QString();
}

// Tab taken to the control (or into it, a spin box's number), then the key that gives it
// another value: Space on a stage or a switch, an arrow on a list, a slider (a colour then
// applied with Enter) or a spin box.
// Empty once the page shows the new value and the simulated device holds it; else what went wrong.
QString changeWithKeys(UserSession &s, QQuickWidget *view, QQuickItem *page, const SimDevice *device,
                       const RememberWalk::Control &control)
{
    const auto within = [&] {
        for (QQuickItem *item = keysAt(view); item; item = item->parentItem()) {
            if (item == control.item)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 400 && !within(); ++i) {
        QQuickItem *before = keysAt(view);
        s.keys({QStringLiteral("Tab")});
        if (!QTest::qWaitFor([&] { return keysAt(view) != before; }, 3000))
            break;
    }
    if (!within())
        return QStringLiteral("Tab does not reach it");
    const QVariant before = RememberWalk::valueOf(control.item);
    QString key = QStringLiteral("space");
    if (control.kind == QLatin1String("list")) {
        const int count = control.item->property("count").toInt();
        key = before.toInt() + 1 < count ? QStringLiteral("Down") : QStringLiteral("Up");
    } else if (control.kind == QLatin1String("slider") || control.kind == QLatin1String("spin box")) {
        const bool atTop = control.item->property("value").toReal() >= control.item->property("to").toReal();
        const bool slider = control.kind == QLatin1String("slider");
        key = atTop ? QLatin1String(slider ? "Left" : "Down") : QLatin1String(slider ? "Right" : "Up");
    }
    s.keys({key});
    // A colour goes to the device with its Apply, pressed with Enter.
    if (control.kind == QLatin1String("slider") && UserSession::find(view, QStringLiteral("btnApplyLedColor"))) {
        if (!tabTo(s, view, QStringLiteral("btnApplyLedColor")))
            return QStringLiteral("Tab does not reach Apply");
        s.keys({QStringLiteral("Return")});
    }
    std::optional<RememberWalk::Held> held;
    const bool took = QTest::qWaitFor([&] {
        held = RememberWalk::held(device, page, control.key);
        return RememberWalk::valueOf(control.item) != before && held && held->page == held->device;
    }, 5000);
    if (took)
        return QString();
    if (RememberWalk::valueOf(control.item) == before)
        return QStringLiteral("%1 left it at %2").arg(key, before.toString());
    return QStringLiteral("the page shows %1, the device holds %2")
        .arg(held ? held->page.toString() : QString(), held ? held->device.toString() : QString());
}

} // namespace

void TestUserSession::initMain()
{
    // Qt Test's watchdog times a test function with all its rows together, and the rows of a
    // session take minutes; a hang is stopped by the test's own limit in CTest.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(30 * 60 * 1000));
    desktopMissing = UserDesktop::start();
}

void TestUserSession::initTestCase()
{
    if (!desktopMissing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no desktop: %1").arg(desktopMissing)));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QApplication::setQuitOnLastWindowClosed(false);
    registerDeviceFamilies();
}

// One row for each entry of the table, by its name.
template <typename Row, size_t count>
void addRows(const char *column, const Row (&table)[count])
{
    QTest::addColumn<const Row *>(column);
    for (const Row &row : table)
        QTest::newRow(row.name) << &row;
}

void TestUserSession::asTheUserLeftIt_data()
{
    addRows("family", families);
}

void TestUserSession::asTheUserLeftIt()
{
    QFETCH(const Family *, family);
    UserSession s(QString::fromLatin1(family->name).remove(QLatin1Char(' ')).toLower());
    QVERIFY(s.preparePrograms({QLatin1String(family->pack)}));
    QVERIFY(s.start(QLatin1String(family->productId)));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    HIDDevice *device = s.program()->devices.first();
    QVERIFY(device);
    QCOMPARE(family->currentProfile(device), 0);
    const Snapshot factory = family->snapshot(device, 0);
    const Snapshot factorySecond = family->snapshot(device, 1);

    // Keys: a key gets a function.
    QVERIFY(assignFunction(s, view, *family));

    // Macros: one made, typed and saved, then bound to another key.
    QVERIFY(showTab(s, view, QStringLiteral("Macros"), QStringLiteral("pageMacroManagement")));
    const QStringList lines{QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {a up}")};
    const QString macro = makeMacro(s, view, lines);
    QVERIFY(!macro.isEmpty());
    const QString macroName = QFileInfo(macro).completeBaseName();
    QVERIFY(showTab(s, view, QStringLiteral("Keys"), QStringLiteral("pageKeyAssignments")));
    QVERIFY(assignMacro(s, view, *family, macro));

    // Performance: another stage active, stage 3 at another value, the polling rate changed.
    QString stage;
    QString dpiShown;
    int rate = -1;
    if (family->mouse) {
        QVERIFY(showTab(s, view, QStringLiteral("Performance"), QStringLiteral("pageMouseSensor")));
        QVERIFY(s.waitFor(view, QStringLiteral("btnDpiLevel2")));
        stage = UserSession::find(view, QStringLiteral("btnDpiLevel2"))->property("highlighted").toBool()
            ? QStringLiteral("btnDpiLevel1") : QStringLiteral("btnDpiLevel2");
        QVERIFY(s.click(view, stage));
        QTRY_VERIFY(UserSession::find(view, stage)->property("highlighted").toBool());
        QQuickItem *dpiBox = s.waitFor(view, QStringLiteral("cbDpiValue2"));
        QVERIFY(dpiBox);
        const int dpiNow = dpiBox->property("currentIndex").toInt();
        QVERIFY(s.choose(view, QStringLiteral("cbDpiValue2"), dpiNow > 0 ? dpiNow - 1 : 1));
        dpiShown = textOf(view, QStringLiteral("cbDpiValue2"));
        rate = UserSession::find(view, QStringLiteral("cbPollingRate"))->property("currentIndex").toInt() == 1 ? 2 : 1;
        QVERIFY(s.choose(view, QStringLiteral("cbPollingRate"), rate));
        s.shot(QStringLiteral("performance set"));
    }

    // Lighting.
    const QString lighting = QLatin1String(family->lightingPage);
    QVERIFY(showTab(s, view, QStringLiteral("Lighting"), lighting));
    const Snapshot beforeLighting = family->snapshot(device, 0);
    QVERIFY(family->changeLighting(s, view));
    QTRY_VERIFY(family->snapshot(device, 0).value(QStringLiteral("lighting")) != beforeLighting.value(QStringLiteral("lighting")));
    const QString lightingShown = family->lightingShown(view);
    s.shot(QStringLiteral("lighting changed"));

    // A timer, chosen for a key's notice.
    QVERIFY(!makeTimerAndChooseIt(s, view).isEmpty());

    // The keyboard mode, which the keyboard keeps.
    int mode = -1;
    if (family->keyboardMode) {
        mode = changeKeyboardMode(s, view);
        QVERIFY(mode >= 0);
    }

    // The profile's name and hot key, which the settings file keeps.
    bool hasHotKey = false;
    QVERIFY(nameAndHotKey(s, view, QStringLiteral("Evening"), &hasHotKey));

    // Every change reached the device.
    const Snapshot set = family->snapshot(device, 0);
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        QVERIFY2(factory.value(it.key()) != it.value(), qPrintable(it.key() + QStringLiteral(" stayed ") + it.value().toString()));
    QVERIFY2(set.value(QStringLiteral("macro key")).toString().contains(macroName),
             qPrintable(set.value(QStringLiteral("macro key")).toString()));
    if (family->mouse) {
        QCOMPARE(set.value(QStringLiteral("stage 3 DPI")).toString(), dpiShown);
        QCOMPARE(set.value(QStringLiteral("polling rate")).toInt(), rate);
    }

    // Export, then Load into profile 2 through the dialog's list: every field arrives.
    const QString profiles = ProgramFolder::path() + QStringLiteral("/Profile");
    const QString exported = exportProfile(s, view, profiles);
    QVERIFY(!exported.isEmpty());
    QVERIFY(chooseProfile(s, view, 1));
    QTRY_COMPARE(family->currentProfile(device), 1);
    QVERIFY(loadProfile(s, view, exported));
    QVERIFY2(s.dialogListing().contains(exported), qPrintable(s.dialogListing().join(QLatin1String(", "))));
    QVERIFY2(differing(asOtherProfile(factorySecond), asOtherProfile(set)).size() == asOtherProfile(set).size(),
             "profile 2 started like profile 1");
    const Snapshot loaded = family->snapshot(device, 1);
    QVERIFY2(differing(asOtherProfile(loaded), asOtherProfile(set)).isEmpty(),
             qPrintable(differing(asOtherProfile(loaded), asOtherProfile(set)).join(QLatin1String("; "))));
    // The page shows what arrived.
    QVERIFY(showTab(s, view, QStringLiteral("Keys"), QStringLiteral("pageKeyAssignments")));
    QVERIFY(chooseKey(s, view, *family, family->functionKey));
    QVERIFY(keySays(s, view, QLatin1String(family->function)));

    QVERIFY(backToTheList(s, window));
    QVERIFY(s.quitFromTray());

    // The second start meets the device as the user left it, in the device and on the pages.
    QVERIFY(s.start(QLatin1String(family->productId)));
    window = openFromTheList(s);
    QVERIFY(window);
    view = window->view();
    device = s.program()->devices.first();
    QCOMPARE(family->currentProfile(device), 1);
    for (int p : {0, 1}) {
        const QStringList lost = differing(family->snapshot(device, p), p == 0 ? set : loaded);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("profile %1: %2").arg(p + 1).arg(lost.join(QLatin1String("; ")))));
    }
    QVERIFY(chooseKey(s, view, *family, family->functionKey));
    QVERIFY(keySays(s, view, QLatin1String(family->function)));
    QVERIFY(chooseKey(s, view, *family, family->macroKey));
    QVERIFY(keySays(s, view, macroName));
    if (family->mouse) {
        QVERIFY(showTab(s, view, QStringLiteral("Performance"), QStringLiteral("pageMouseSensor")));
        QTRY_VERIFY(UserSession::find(view, stage)->property("highlighted").toBool());
        QCOMPARE(textOf(view, QStringLiteral("cbDpiValue2")), dpiShown);
        QCOMPARE(UserSession::find(view, QStringLiteral("cbPollingRate"))->property("currentIndex").toInt(), rate);
    }
    QVERIFY(showTab(s, view, QStringLiteral("Lighting"), lighting));
    QTRY_COMPARE(family->lightingShown(view), lightingShown);
    if (family->keyboardMode) {
        QVERIFY(showTab(s, view, QStringLiteral("Keyboard"), QStringLiteral("pageKeyboardOptions")));
        QTRY_COMPARE(UserSession::find(view, QStringLiteral("cbKeyboardMode"))->property("currentIndex").toInt(), mode);
    }
    QVERIFY(chooseProfile(s, view, 0));
    QVERIFY(showTab(s, view, QStringLiteral("Notices"), QStringLiteral("pageNotices")));
    QTRY_VERIFY(UserSession::find(view, QStringLiteral("chbTimerNotice"))->property("checked").toBool());
    QVERIFY(!UserSession::find(view, QStringLiteral("text:No timer chosen")));
    QCOMPARE(textOf(view, QStringLiteral("btnProfile0")), QStringLiteral("Evening"));
    if (hasHotKey)
        QTRY_COMPARE(textOf(view, QStringLiteral("tfHotKey")), QStringLiteral("Ctrl+Alt+H"));
    QVERIFY(backToTheList(s, window));
    QVERIFY(s.quitFromTray());
}

void TestUserSession::headsetAsTheUserLeftIt_data()
{
    addRows("headset", headsets);
}

// The headset page's jobs done with clicks: an equaliser preset (the sliders follow), effects
// switched on and set, a named value chosen, on the CM108AH a speaker moved; each read on the
// page and in the chip, and found again after a restart.
void TestUserSession::headsetAsTheUserLeftIt()
{
    QFETCH(const Headset *, headset);
    UserSession s(QString::fromLatin1(headset->name).toLower());
    QVERIFY(s.preparePrograms({}));
    QVERIFY(s.start(QLatin1String(headset->productId)));
    QQuickWidget *view = openHeadsetFromTheList(s, *headset);
    QVERIFY(view);
    const QVariantMap factory = chipState(*headset);
    QObject *chip = headset->chip();

    for (const EffectSwitch &e : headset->switches) {
        QQuickItem *control = s.waitFor(view, QLatin1String(e.control));
        QVERIFY2(control, e.control);
        if (!control->property("checked").toBool())
            QVERIFY(s.click(view, control, QLatin1String(e.control)));
        QTRY_VERIFY2(chip->property(e.property).toBool(), e.property);
        QVERIFY2(control->property("checked").toBool(), e.control);
        s.shot(QLatin1String(e.control) + QStringLiteral(" on"));
    }
    for (const EffectLevel &e : headset->levels) {
        QQuickItem *box = s.waitFor(view, QLatin1String(e.control));
        QVERIFY2(box, e.control);
        const int before = chip->property(e.property).toInt();
        const bool up = before + e.steps <= box->property("to").toInt();
        for (int i = 0; i < e.steps; ++i)
            QVERIFY(pressArrow(s, view, box, up));
        const int wanted = before + (up ? e.steps : -e.steps);
        QTRY_COMPARE(chip->property(e.property).toInt(), wanted);
        QTRY_COMPARE(box->property("value").toInt(), wanted);
        s.shot(QLatin1String(e.control) + QStringLiteral(" set"));
    }
    for (const EffectChoice &e : headset->choices) {
        QQuickItem *box = s.waitFor(view, QLatin1String(e.control));
        QVERIFY2(box, e.control);
        QVERIFY2(box->property("count").toInt() >= 3, e.control);
        const QVariantList gainsBefore = chip->property("eqGain").toList();
        const int index = box->property("currentIndex").toInt() == 1 ? 2 : 1;
        QVERIFY(s.choose(view, QLatin1String(e.control), index));
        QTRY_COMPARE(chip->property(e.property), choiceValue(box, e, index));
        QVERIFY(!textOf(view, QLatin1String(e.control)).isEmpty());
        s.shot(QLatin1String(e.control) + QStringLiteral(" chosen"));
        // A preset is a curve: the chip takes it and the sliders show it at once.
        if (QLatin1String(e.control) == QLatin1String("cbEqMode")) {
            QTRY_VERIFY(chip->property("eqGain").toList() != gainsBefore);
            QVERIFY2(slidersShowTheCurve(view, *headset), "the sliders do not follow the preset");
        }
    }

    SpeakerPlace moved;
    if (headset->movesSpeaker) {
        QQuickItem *speaker = s.waitFor(view, QStringLiteral("vsSpeaker0"));
        QVERIFY(speaker);
        QVERIFY(s.scrollIntoView(view, speaker));
        const SpeakerPlace before = speakerPlace(view);
        s.drag(UserSession::restingCentre(view, speaker), before.shown + QPoint(-30, 25));
        QTRY_VERIFY(speakerPlace(view).chip != before.chip);
        QTRY_VERIFY2(speakerShownWhereTheChipHasIt(view), "the speaker is not shown where the chip put it");
        moved = speakerPlace(view);
        s.shot(QStringLiteral("speaker moved"));
    }

    const QVariantMap set = chipState(*headset);
    QVERIFY2(differing(set, factory).size() == set.size(), qPrintable(QStringLiteral("unchanged: ")
             + QStringList(factory.keys()).join(QLatin1String(", "))));
    QStringList wrong = pageDiffers(s, view, *headset, set);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));

    // The device list stays beside the page.
    QVERIFY(UserSession::find(view, QStringLiteral("deviceEntry")));
    QVERIFY(s.quitFromTray());

    // The second start meets the chip as the user left it, on the page and in the chip.
    QVERIFY(s.start(QLatin1String(headset->productId)));
    view = openHeadsetFromTheList(s, *headset);
    QVERIFY(view);
    const QStringList lost = differing(chipState(*headset), set);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1String("; "))));
    wrong = pageDiffers(s, view, *headset, set);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));
    if (headset->movesSpeaker) {
        QVERIFY(s.scrollIntoView(view, UserSession::find(view, QStringLiteral("vsSpeaker0"))));
        QTRY_COMPARE(speakerPlace(view).chip, moved.chip);
        QVERIFY2(speakerShownWhereTheChipHasIt(view), "the speaker is not shown where the chip has it");
    }
    s.shot(QStringLiteral("as left"));
    QVERIFY(s.quitFromTray());
}

// A timer made on the Timers page whose notice, with this message, shows from its start; the
// name of its file.
QString makeNoticeTimer(UserSession &s, QQuickWidget *view, const QString &message)
{
    if (!showTab(s, view, QStringLiteral("Timers"), QStringLiteral("pageTimers")))
        return QString();
    QObject *page = PageDriver::pageOf(UserSession::find(view, QStringLiteral("pageTimers")));
    const QString before = page->property("currentFile").toString();
    if (!s.click(view, QStringLiteral("fbTSTimerNew")))
        return QString();
    QString file;
    if (!QTest::qWaitFor([&] { return (file = page->property("currentFile").toString()) != before && !file.isEmpty(); }, 5000)) {
        QTest::qFail("New made no timer", __FILE__, __LINE__);
        return QString();
    }
    QQuickItem *notice = s.waitFor(view, QStringLiteral("chbTimerNotice"));
    if (!notice || (!notice->property("checked").toBool() && !s.click(view, notice, QStringLiteral("chbTimerNotice"))))
        return QString();
    if (!s.click(view, QStringLiteral("tfTimerNotice")))
        return QString();
    s.keys({QStringLiteral("ctrl+a")});
    s.type(message);
    s.keys({QStringLiteral("Tab")});
    // A lead longer than the countdown: the notice shows at once.
    QQuickItem *lead = s.waitFor(view, QStringLiteral("sbTimerLeadMinutes"));
    if (!s.click(view, lead, QStringLiteral("sbTimerLeadMinutes")))
        return QString();
    s.keys({QStringLiteral("ctrl+a")});
    s.type(QStringLiteral("1"));
    s.keys({QStringLiteral("Tab")});
    const bool written = QTest::qWaitFor([&] {
        const QVariantList values = TimerNotifier::parseTimerFile(file);
        return values.value(6).toBool() && values.value(7).toString() == message && values.value(10).toInt() == 1;
    }, 5000);
    s.shot(QStringLiteral("timer ") + message);
    if (!written) {
        QTest::qFail(qPrintable(QStringLiteral("the timer file reads %1").arg(
                         TimerNotifier::parseTimerFile(file).size())), __FILE__, __LINE__);
        return QString();
    }
    return QFileInfo(file).fileName();
}

// The Notices page: the key chosen by its name, its timer switched on and the timer file chosen.
bool giveKeyTheTimer(UserSession &s, QQuickWidget *view, const char *keyName, const QString &timer)
{
    if (!showTab(s, view, QStringLiteral("Notices"), QStringLiteral("pageNotices")))
        return false;
    const int index = indexOf(view, "cbNoticeKey", keyName);
    if (index < 0) {
        QTest::qFail(qPrintable(QStringLiteral("the Notices page offers no key %1").arg(QLatin1String(keyName))), __FILE__, __LINE__);
        return false;
    }
    if (!s.choose(view, QStringLiteral("cbNoticeKey"), index))
        return false;
    QQuickItem *timerOn = s.waitFor(view, QStringLiteral("chbTimerNotice"));
    if (!timerOn || (!timerOn->property("checked").toBool() && !s.click(view, timerOn, QStringLiteral("chbTimerNotice"))))
        return false;
    QQuickItem *entry = s.waitFor(view, QStringLiteral("text:") + timer, 5000);
    if (!s.click(view, entry, timer))
        return false;
    const bool chosen = QTest::qWaitFor([&] { return UserSession::find(view, QStringLiteral("text:") + timer) != nullptr
                                                     && !UserSession::find(view, QStringLiteral("text:No timer chosen")); }, 5000);
    s.shot(QStringLiteral("timer on ") + QLatin1String(keyName));
    if (!chosen)
        QTest::qFail(qPrintable(QStringLiteral("%1 shows no timer").arg(QLatin1String(keyName))), __FILE__, __LINE__);
    return chosen;
}

// The Tolm Essential plays its keys on the computer: a countdown given to Enter and one given to
// numpad 3 on the Notices page each start when the key is pressed on the keyboard, and both
// notices show.
void TestUserSession::tolmEssentialCountdownsOnEveryKey()
{
    UserSession s(QStringLiteral("tolmessential"));
    QVERIFY(s.preparePrograms({QStringLiteral("tolmEssential.qrs")}));
    QVERIFY(s.start(QStringLiteral("7603")));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    const QString enterTimer = makeNoticeTimer(s, view, QStringLiteral("Enter counts down"));
    QVERIFY(!enterTimer.isEmpty());
    const QString padTimer = makeNoticeTimer(s, view, QStringLiteral("Numpad 3 counts down"));
    QVERIFY(!padTimer.isEmpty());
    QVERIFY(giveKeyTheTimer(s, view, "Enter", enterTimer));
    QVERIFY(giveKeyTheTimer(s, view, "3 (Keypad)", padTimer));
    // The keys go to the program in front, as on any desktop, where the last click gave the
    // timer's check box the keys: Enter, the countdown's, leaves it ticked (no question asked).
    QQuickItem *timerOn = UserSession::find(view, QStringLiteral("chbTimerNotice"));
    QVERIFY(timerOn && timerOn->property("checked").toBool());
    QCOMPARE(keysAt(view), timerOn);
    // A question would be answered at once, keeping the timer: it is counted.
    const qsizetype asked = MsgBox::history().size();
    MsgBox::setAnswer(1);
    s.keys({QStringLiteral("Return")});
    QVERIFY(s.answered(QStringLiteral("Enter counts down")));
    s.keys({QStringLiteral("KP_3")});
    QVERIFY(s.answered(QStringLiteral("Numpad 3 counts down")));
    MsgBox::clearAnswer();
    QCOMPARE(MsgBox::history().size(), asked);
    QVERIFY(timerOn->property("checked").toBool());
    const QString shown = s.noticeTexts().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QStringLiteral("Enter counts down")) && shown.contains(QStringLiteral("Numpad 3 counts down")),
             qPrintable(shown));
    QVERIFY(s.quitFromTray());
}

void TestUserSession::pagesSayWhatTheKeysHold_data()
{
    QTest::addColumn<const Family *>("family");
    for (const Family &family : families) {
        if (QByteArray(family.name) == "Drask" || QByteArray(family.name) == "Vellin Lite")
            QTest::newRow(family.name) << &family;
    }
}

// A mouse's Keys page says at once what a key holds after a change made without Assign (keys
// pressed, the bound macro file renamed); its list names the button the picture highlights
// after the window was rebuilt; the picture keeps its size whatever the pane beside it holds;
// a hint goes with its page; a profile name of blanks is refused, a good one empties the field.
void TestUserSession::pagesSayWhatTheKeysHold()
{
    QFETCH(const Family *, family);
    const QString tag = QString::fromLatin1(family->name).remove(QLatin1Char(' ')).toLower();
    UserSession s(QStringLiteral("truth-") + tag);
    QVERIFY(s.preparePrograms({QLatin1String(family->pack)}));
    QVERIFY(s.start(QLatin1String(family->productId)));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    QQuickItem *picture = s.waitFor(view, QStringLiteral("buttonPicture"));
    QVERIFY(picture);
    const QSizeF pictureSize = picture->size();

    // Button 4 takes pressed keys: the "Now" line reads them at once.
    QVERIFY(s.choose(view, QStringLiteral("cbKey"), 3));
    const int keyboard = indexOf(view, "cbCategory", "Keyboard");
    QVERIFY(keyboard >= 0);
    QVERIFY(s.choose(view, QStringLiteral("cbCategory"), keyboard));
    QCOMPARE(picture->size(), pictureSize);
    QVERIFY(s.click(view, QStringLiteral("tfKeyboardKeys")));
    s.keys({QStringLiteral("ctrl+shift+k")});
    QTRY_VERIFY(!textOf(view, QStringLiteral("tfKeyboardKeys")).isEmpty());
    const QString pressed = textOf(view, QStringLiteral("tfKeyboardKeys"));
    QVERIFY2(keySays(s, view, pressed), qPrintable(pressed));
    QVERIFY(keepPage(view, tag + QStringLiteral("-keys-now-after-pressed-keys")));

    // The window rebuilt in its language: the list still names button 4.
    s.program()->settingsWindow->setExplainLanguage(0);
    QTRY_COMPARE(picture->property("currentButton").toInt(), 3);
    QTRY_COMPARE(textOf(view, QStringLiteral("cbKey")), QStringLiteral("Button 4"));
    s.shot(QStringLiteral("after the rebuild"));
    QVERIFY(keepPage(view, tag + QStringLiteral("-list-after-rebuild")));

    // A macro bound to button 3, then renamed in the Keys page's own pane.
    QVERIFY(showTab(s, view, QStringLiteral("Macros"), QStringLiteral("pageMacroManagement")));
    const QString macro =
        makeMacro(s, view, {QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {a up}")});
    QVERIFY(!macro.isEmpty());
    QVERIFY(keepNotices(tag + QStringLiteral("-macro-saved")));
    QVERIFY(showTab(s, view, QStringLiteral("Keys"), QStringLiteral("pageKeyAssignments")));
    QVERIFY(assignMacro(s, view, *family, macro));
    QCOMPARE(picture->size(), pictureSize);
    QVERIFY(keepPage(view, tag + QStringLiteral("-picture-with-category-macro")));
    // Choosing the category asked for a hint; it goes with its page.
    QVERIFY(!textOf(view, QStringLiteral("txtHint")).isEmpty());
    QVERIFY(s.click(view, QStringLiteral("fbKAMacroRename")));
    // A name refused: the box says so, the pane's rows stay where they were.
    QVERIFY(s.click(view, QStringLiteral("fbKAMacroNewName")));
    s.keys({QStringLiteral("ctrl+a")});
    s.type(QStringLiteral("a/b"));
    QQuickItem *ok = s.waitFor(view, QStringLiteral("fbKAMacroRenameOk"));
    QVERIFY(ok);
    const QPoint okAt = UserSession::restingCentre(view, ok);
    bool told = false;
    answerQuestion(s, QStringLiteral("Ok"), &told);
    QVERIFY(s.click(view, ok, QStringLiteral("fbKAMacroRenameOk")));
    QTRY_VERIFY(told);
    QVERIFY(s.waitFor(view, QStringLiteral("text:This name cannot be used.")));
    QCOMPARE(UserSession::restingCentre(view, ok), okAt);
    QVERIFY(s.click(view, QStringLiteral("fbKAMacroNewName")));
    s.keys({QStringLiteral("ctrl+a")});
    s.type(QStringLiteral("Renamed"));
    QVERIFY(s.click(view, QStringLiteral("fbKAMacroRenameOk")));
    QVERIFY(keySays(s, view, QStringLiteral("Renamed")));
    QVERIFY(showTab(s, view, QStringLiteral("Lighting"), QLatin1String(family->lightingPage)));
    // Empty, the line keeps its room unseen.
    QTRY_COMPARE(PageDriver::findDeep(view->rootObject(), QStringLiteral("txtHint"))->property("text").toString(), QString());

    // A name of blanks is refused and says why; a good one is taken and leaves the field empty.
    const QString before = textOf(view, QStringLiteral("btnProfile0"));
    QVERIFY(s.click(view, QStringLiteral("tfProfileName")));
    s.type(QStringLiteral("   "));
    QVERIFY(s.click(view, QStringLiteral("btnRenameProfile")));
    QVERIFY(s.answered(QStringLiteral("A profile name needs more than blanks.")));
    QVERIFY(keepNotices(tag + QStringLiteral("-profile-name-refused")));
    QCOMPARE(textOf(view, QStringLiteral("btnProfile0")), before);
    QVERIFY(s.click(view, QStringLiteral("tfProfileName")));
    s.keys({QStringLiteral("ctrl+a")});
    s.type(QStringLiteral("Evening"));
    QVERIFY(s.click(view, QStringLiteral("btnRenameProfile")));
    QTRY_COMPARE(textOf(view, QStringLiteral("btnProfile0")), QStringLiteral("Evening"));
    QCOMPARE(textOf(view, QStringLiteral("tfProfileName")), QString());
    s.shot(QStringLiteral("renamed"));
    // A name longer than the "Active profile" box ends there in an ellipsis.
    const QString longName = QStringLiteral("An evening profile with a name far too long for its box");
    QVERIFY(s.click(view, QStringLiteral("tfProfileName")));
    s.type(longName);
    QVERIFY(s.click(view, QStringLiteral("btnRenameProfile")));
    QTRY_COMPARE(textOf(view, QStringLiteral("btnProfile0")), longName);
    QObject *shownName = UserSession::find(view, QStringLiteral("menu2"))->property("contentItem").value<QObject *>();
    QVERIFY(shownName);
    QTRY_VERIFY(shownName->property("truncated").toBool());
    s.shot(QStringLiteral("long name"));
    QVERIFY(keepPage(view, tag + QStringLiteral("-active-profile-elided")));

    // Sounds: a wave file from outside the program's folders is copied into the Sound folder and
    // chosen; taken again, it asks before it replaces the copy.
    QVERIFY(showTab(s, view, QStringLiteral("Sounds"), QStringLiteral("pageSounds")));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("beep.wav"));
    QFile wave(outside);
    QVERIFY(wave.open(QIODevice::WriteOnly) && wave.write(FilePanes::emptySoundFile()) > 0);
    wave.close();
    const QString copy = ProgramFolder::path() + QStringLiteral("/Sound/beep.wav");
    for (bool again : {false, true}) {
        bool replaced = false;
        if (again)
            answerQuestion(s, QStringLiteral("Replace"), &replaced);
        s.answerFileDialog(outside);
        QTimer dialogPicture;
        if (!again)
            keepDialogOnceListed(&dialogPicture, tag + QStringLiteral("-file-dialog"));
        QVERIFY(s.click(view, QStringLiteral("fbSoundFileEditChooseFile")));
        QTRY_VERIFY_WITH_TIMEOUT(s.dialogDone(), 20000);
        // The file lies in another folder than the one the dialog lists: its path is typed.
        const QStringList problems = s.dialogProblems().filter(QStringLiteral("is not in the dialog's list"));
        QVERIFY2(problems.size() == s.dialogProblems().size(), qPrintable(s.dialogProblems().join(QLatin1String("; "))));
        QVERIFY(s.answered(QStringLiteral("beep.wav was copied into the folder")));
        if (!again)
            QVERIFY(keepNotices(tag + QStringLiteral("-outside-sound-copied")));
        QCOMPARE(replaced, again);
        QVERIFY(QFile::exists(copy));
        QTRY_COMPARE(UserSession::find(view, QStringLiteral("fbSoundFileEdit"))->property("currentPath").toString(), copy);
    }
    QVERIFY(keepPage(view, tag + QStringLiteral("-sounds-after-open-of-an-outside-file")));

    // Without a network, Update firmware says there is nothing to update to, with no warning
    // about other devices first; the program check says at once that it looks, and once its
    // box says it failed, that notice is down and the newest program's field says so too.
    QVERIFY(showTab(s, view, QStringLiteral("Firmware"), QStringLiteral("pageFirmware")));
    QVERIFY(s.click(view, QStringLiteral("btnUpdateFirmware")));
    QVERIFY(s.answered(QStringLiteral("There is no firmware to update to")));
    QVERIFY(keepNotices(tag + QStringLiteral("-no-firmware-answer")));
    QVERIFY(!s.program()->settingsWindow->msgBox()->isVisible());
    bool asked = false;
    QStringList noticesAtTheBox;
    QString fieldAtTheBox;
    QTimer atTheBox;
    atTheBox.setInterval(5);
    QObject::connect(&atTheBox, &QTimer::timeout, &atTheBox, [&] {
        MsgBox *box = s.program()->settingsWindow->msgBox();
        if (box->isVisible() && fieldAtTheBox.isEmpty()) {
            noticesAtTheBox = s.noticeTexts();
            fieldAtTheBox = textOf(view, QStringLiteral("txtNewestProgram"));
        }
    });
    atTheBox.start();
    answerQuestion(s, QStringLiteral("Ok"), &asked);
    QSignalSpy looking(window, &DevicePageWindow::answered);
    QVERIFY(s.click(view, QStringLiteral("btnUpdateProgram")));
    QTRY_VERIFY(!looking.isEmpty());
    QVERIFY2(looking.first().value(0).toString().startsWith(QLatin1String("Looking online for a newer version of the program")),
             qPrintable(looking.first().value(0).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(asked, 30000);
    QVERIFY2(noticesAtTheBox.filter(QLatin1String("Looking online")).isEmpty(),
             qPrintable(noticesAtTheBox.join(QLatin1String(" | "))));
    QVERIFY2(fieldAtTheBox.startsWith(QLatin1String("The check failed.")), qPrintable(fieldAtTheBox));
    QVERIFY(keepPage(view, tag + QStringLiteral("-update-check-failed")));
    QVERIFY(s.quitFromTray());
}

namespace {

// Where the program hands web addresses to the desktop: noted, nothing opened.
class OpenerStandIn : public QObject
{
    Q_OBJECT
public:
    OpenerStandIn()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenerStandIn() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

struct SecondLayerRow
{
    const char *name;
    const char *productId;
    const char *pack;
};

const SecondLayerRow secondLayerRows[] = {
    {"Quaril Lite", "B40E", "quarillite.qrs"},
    {"Quaril N5", "B507", "quarilQ7.qrs"},
};

// The keys of the Quaril Lite's design that have a second layer, as the page offers them.
constexpr int LaunchKey = 15;
constexpr int MacroKey = 7;

// Chooses the key's second layer on the Keys page.
bool chooseSecondLayer(UserSession &s, QQuickWidget *view, int key)
{
    return s.click(view, QStringLiteral("key%1").arg(key)) && s.choose(view, QStringLiteral("cbLayer"), 1);
}

SimQuarilLite *keyboardOf(UserSession &s)
{
    if (!s.simulated())
        return nullptr;
    for (const auto &d : s.simulated()->devices()) {
        if (auto *k = dynamic_cast<SimQuarilLite *>(d.get()))
            return k;
    }
    return nullptr;
}

// The keyboard reports the launch of a key as it holds it: the kind and the key byte of the
// definition stored for that layer.
bool pressLaunch(UserSession &s, QuarilLiteProfile *profile, int key)
{
    const uchar *d = profile->keyDefinition(key, nullptr, true);
    SimQuarilLite *keyboard = keyboardOf(s);
    if (!d || !keyboard || d[0] != 0x0D)
        return false;
    keyboard->sendEvent(QByteArray::fromHex("0400") + char(d[2]) + char(d[3]));
    return true;
}

} // namespace

void TestUserSession::secondLayerAsTheUserLeftIt_data()
{
    addRows("keyboard", secondLayerRows);
}

// A website and a macro put on keys' second layers as a user does; the keyboard's press of the
// launch opens that website and no other, the macro is what the key plays; after a restart both
// are there, on the keyboard and on the page.
void TestUserSession::secondLayerAsTheUserLeftIt()
{
    QFETCH(const SecondLayerRow *, keyboard);
    OpenerStandIn opener;
    UserSession s(QStringLiteral("secondlayer-") + QString::fromLatin1(keyboard->name).remove(QLatin1Char(' ')).toLower());
    QVERIFY(s.preparePrograms({QLatin1String(keyboard->pack)}));
    QVERIFY(s.start(QLatin1String(keyboard->productId)));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    auto *device = qobject_cast<QuarilLite *>(s.program()->devices.first());
    QVERIFY(device);
    const int p = device->currentProfileIndex();

    // The first layer's own site, which the second layer's press must not open.
    const QString firstSite = QStringLiteral("https://first.example/");
    const QString secondSite = QStringLiteral("https://second.example/");
    device->profiles().at(p)->setKeyArguments(uchar(LaunchKey), {firstSite});

    // Keys: the launch key's second layer opens a website.
    QVERIFY(chooseSecondLayer(s, view, LaunchKey));
    const int launch = indexOf(view, "cbCategory", "Launch");
    QVERIFY(launch >= 0 && s.choose(view, QStringLiteral("cbCategory"), launch));
    const int website = indexOf(view, "cbFunction", "Website");
    QVERIFY(website >= 0 && s.choose(view, QStringLiteral("cbFunction"), website));
    QVERIFY(s.click(view, QStringLiteral("tfArgument")));
    s.keys({QStringLiteral("ctrl+a")});
    s.type(secondSite);
    QVERIFY(s.click(view, QStringLiteral("btnAssign")));
    QVERIFY(keySays(s, view, QStringLiteral("Website")));

    // Macros: one made and put on the macro key's second layer.
    QVERIFY(showTab(s, view, QStringLiteral("Macros"), QStringLiteral("pageMacroManagement")));
    const QStringList lines{QStringLiteral("Send {b down}"), QStringLiteral("Sleep, 30"), QStringLiteral("Send {b up}")};
    const QString macro = makeMacro(s, view, lines);
    QVERIFY(!macro.isEmpty());
    QVERIFY(showTab(s, view, QStringLiteral("Keys"), QStringLiteral("pageKeyAssignments")));
    QVERIFY(chooseSecondLayer(s, view, MacroKey));
    const int macros = indexOf(view, "cbCategory", "Macro");
    QVERIFY(macros >= 0 && s.choose(view, QStringLiteral("cbCategory"), macros));
    QQuickItem *entry = s.waitFor(view, QStringLiteral("text:") + macro, 5000);
    QVERIFY(entry && s.click(view, entry, macro) && s.click(view, QStringLiteral("btnAssign")));
    QVERIFY(keySays(s, view, QFileInfo(macro).completeBaseName()));

    // The keyboard reports the second layer's launch: the site of that layer opens.
    QuarilLiteProfile *profile = device->profiles().at(p);
    QVERIFY(pressLaunch(s, profile, LaunchKey));
    QTRY_COMPARE(opener.opened, QList<QUrl>{QUrl(secondSite)});
    // The macro the key plays is the file's.
    const uchar *held = profile->keyDefinition(MacroKey, nullptr, true);
    QCOMPARE(int(held[0]), 0x0B);
    QVERIFY(!device->isMacroModified());
    QVERIFY2(profile->keyArguments(uchar(MacroKey)).join(QLatin1Char(' ')).contains(QFileInfo(macro).completeBaseName()),
             qPrintable(profile->keyArguments(uchar(MacroKey)).join(QLatin1Char(' '))));
    const QByteArray launchHeld(reinterpret_cast<const char *>(profile->keyDefinition(LaunchKey, nullptr, true)), 4);
    const QByteArray macroHeld(reinterpret_cast<const char *>(held), 4);

    QVERIFY(backToTheList(s, window));
    QVERIFY(s.quitFromTray());

    // The second start: both are kept, and the press still opens the second layer's site.
    QVERIFY(s.start(QLatin1String(keyboard->productId)));
    window = openFromTheList(s);
    QVERIFY(window);
    view = window->view();
    device = qobject_cast<QuarilLite *>(s.program()->devices.first());
    QVERIFY(device);
    profile = device->profiles().at(p);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(profile->keyDefinition(LaunchKey, nullptr, true)), 4).toHex(),
             launchHeld.toHex());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(profile->keyDefinition(MacroKey, nullptr, true)), 4).toHex(),
             macroHeld.toHex());
    QVERIFY(!device->isMacroModified());
    opener.opened.clear();
    QVERIFY(pressLaunch(s, profile, LaunchKey));
    QTRY_COMPARE(opener.opened, QList<QUrl>{QUrl(secondSite)});
    QVERIFY(chooseSecondLayer(s, view, MacroKey));
    QVERIFY(keySays(s, view, QFileInfo(macro).completeBaseName()));
    QVERIFY(backToTheList(s, window));
    QVERIFY(s.quitFromTray());
}

// A device as delivered, opened with a double click in the list: the window stays on the
// device's active profile (a profile button sits where the second click lands), and no key carries
// the "changed" ring; the page explains the keys without a factory setting.
void TestUserSession::asDelivered_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QList<int>>("noFactorySetting");
    QTest::newRow("Drask") << "B401" << "drask.qrs" << 8 << QList<int>{};
    QTest::newRow("Vellin Lite") << "B40F" << "vellinlite.qrs" << 8 << QList<int>{6, 7};
    QTest::newRow("Tolm") << "B409" << "tolm.qrs" << 142 << QList<int>{};
    QTest::newRow("Korvo R7 RGB") << "B50A" << "korvoRGB.qrs" << 8 << QList<int>{};
    QTest::newRow("Korvo Q7 RGB") << "B50D" << "KorvoQ7.qrs" << 8 << QList<int>{};
    QTest::newRow("Quaril RGB") << "B500" << "quarilRGB.qrs" << 126 << QList<int>{};
    QTest::newRow("Quaril R7 RGB") << "B506" << "quarilR7RGB.qrs" << 126 << QList<int>{};
    QTest::newRow("Quaril Lite") << "B40E" << "quarillite.qrs" << 160 << QList<int>{};
    QTest::newRow("Quaril N5") << "B507" << "quarilQ7.qrs" << 160 << QList<int>{};
    QTest::newRow("Tolm Essential") << "7603" << "tolmEssential.qrs" << 112 << QList<int>{};
}

void TestUserSession::asDelivered()
{
    QFETCH(QString, productId);
    QFETCH(QString, pack);
    QFETCH(int, keyCount);
    QFETCH(QList<int>, noFactorySetting);
    UserSession s(QStringLiteral("asdelivered-") + productId.toLower());
    QVERIFY(s.preparePrograms({pack}));
    QVERIFY(s.start(productId));
    DevicePageWindow *window = openFromTheList(s, 2);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    QQuickItem *menu = s.waitFor(view, QStringLiteral("menu"));
    QVERIFY(menu);
    // Past the double click's time, so that a late profile switch would show.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
    QCOMPARE(menu->property("currentProfile").toInt(), 0);
    QList<int> ringed;
    for (int k = 0; k < keyCount; ++k) {
        if (window->getKeyState(uint(k)) & 1)
            ringed << k;
    }
    QCOMPARE(ringed, QList<int>());
    QVERIFY(keepPage(view, QStringLiteral("as-delivered-") + productId.toLower()));
    if (!noFactorySetting.isEmpty()) {
        QVERIFY(s.choose(view, QStringLiteral("cbKey"), noFactorySetting.first()));
        QVERIFY(s.waitFor(view, QStringLiteral("txtNoFactorySetting")));
        s.shot(QStringLiteral("no factory setting"));
        QVERIFY(keepPage(view, QStringLiteral("as-delivered-") + productId.toLower() + QStringLiteral("-no-factory-setting")));
        QVERIFY(s.choose(view, QStringLiteral("cbKey"), 0));
        QTRY_VERIFY(!UserSession::find(view, QStringLiteral("txtNoFactorySetting")));
    }
    QVERIFY(s.quitFromTray());
}

// A second start of the program, while a device window covers the device list, hands over to
// the running program, which shows the list.
void TestUserSession::secondStartShowsTheList()
{
    UserSession s(QStringLiteral("secondstart"));
    QVERIFY(s.preparePrograms({QStringLiteral("drask.qrs")}));
    QVERIFY(s.start(QStringLiteral("B401")));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QTemporaryDir sockets;
    QVERIFY(sockets.isValid());
    const QString name = sockets.filePath(QStringLiteral("kelm"));
    SingleInstance running(name);
    QVERIFY(!running.isRunning());
    QObject::connect(&running, &SingleInstance::messageReceived, s.program(), &Widget::appMsgReceived);
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELM_INSTANCE_NAME"), name);
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Kelm"), {});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitCode(), 0);
    QmlView *list = s.program()->settingsWindow->view();
    QTRY_VERIFY(!window->isVisible() && list->isVisible() && UserSession::find(list, QStringLiteral("deviceEntry")));
    s.shot(QStringLiteral("second start"));
    QVERIFY(s.quitFromTray());
}

// The settings window's sample notice shows how a profile change is told, without naming a
// profile the devices may call otherwise.
void TestUserSession::sampleNoticeNamesNoProfile()
{
    UserSession s(QStringLiteral("samplenotice"));
    QVERIFY(s.preparePrograms({QStringLiteral("drask.qrs")}));
    QVERIFY(s.start(QStringLiteral("B401")));
    QmlView *list = s.program()->settingsWindow->view();
    QVERIFY(s.waitFor(list, QStringLiteral("deviceEntry"), 20000));
    QVERIFY(s.click(list, QStringLiteral("text:Notices")));
    QVERIFY(s.click(list, QStringLiteral("btnTestOsd")));
    QVERIFY(s.answered(QStringLiteral("This is how notices look.")));
    const QString shown = s.noticeTexts().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QStringLiteral("Profile change")) && !shown.contains(QStringLiteral("Profile 1")), qPrintable(shown));
    QVERIFY(s.quitFromTray());
}

// Notices as the program shows them on its desktop: a timer's words as they were typed, markup
// included, and a long notice broken into lines inside the screen.
void TestUserSession::noticesAsWritten()
{
    UserSession s(QStringLiteral("notices"));
    QVERIFY(s.preparePrograms({QStringLiteral("drask.qrs")}));
    QVERIFY(s.start(QStringLiteral("B401")));
    QVERIFY(s.waitFor(s.program()->settingsWindow->view(), QStringLiteral("deviceEntry"), 20000));
    OsdNotices *osd = OsdNotices::instance();
    QVERIFY(osd);
    const QString timer = QStringLiteral("Time's up <b>now</b>");
    int id = osd->showTextWithResult(timer, 4, 1, 60000, -1);
    QVERIFY(s.answered(timer));
    QVERIFY(keepNotices(QStringLiteral("timer-notice-plain-text")));
    osd->removeOsd(id);
    const QString longNotice = QStringLiteral("Profile exported to %1.ini.")
                                   .arg(QStringLiteral("An evening profile with a name far too long for its box ").repeated(4));
    id = osd->showTextWithResult(longNotice, 4, 2, 60000, -1);
    QVERIFY(s.answered(QStringLiteral("Profile exported to")));
    QVERIFY(keepNotices(QStringLiteral("long-notice-inside-the-screen")));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(!s.noticeCovers(QPoint(screen.left(), screen.center().y())));
    QVERIFY(!s.noticeCovers(QPoint(screen.right(), screen.center().y())));
    osd->removeOsd(id);
    QVERIFY(s.quitFromTray());
}

namespace {

struct PaneFamily
{
    const char *name;
    const char *productId;
    const char *pack;
    // The model's own folder below Macro, where its macro pane starts.
    const char *macroFolder;
};

const PaneFamily paneFamilies[] = {
    {"Drask", "B401", "drask.qrs", "DRASK"},
    {"Vellin Lite", "B40F", "vellinlite.qrs", "VELLINLITE"},
    {"Tolm", "B409", "tolm.qrs", "TOLM"},
    {"Tolm Essential", "7603", "tolmEssential.qrs", "TOLMEssential"},
    {"Quaril Lite", "B40E", "quarillite.qrs", "QuarilLite"},
    {"Quaril N5", "B507", "quarilQ7.qrs", "QuarilQ7N5"},
    {"Quaril RGB", "B500", "quarilRGB.qrs", "QUARIL RGB"},
    {"Quaril R7 RGB", "B506", "quarilR7RGB.qrs", "QUARIL RGB R7"},
    {"Korvo R7 RGB", "B50A", "korvoRGB.qrs", "Korvo R7 RGB"},
    {"Korvo Q7 RGB", "B50D", "KorvoQ7.qrs", "Korvo Q7 RGB"},
};

// The shown folder's own name, as the pane's heading gives it.
QString shownFolder(QQuickItem *pane)
{
    return pane ? pane->property("dirName").toString() : QString();
}

// At the top of a pane's folders: no row leads up, and neither Rename nor Remove is offered
// for the folder itself (the window keeps it as it is). The failures name the pane.
bool topOffersNothingDead(UserSession &s, QQuickWidget *view, const QString &pane)
{
    s.shot(pane + QStringLiteral(" at the top"));
    const QString parentRow = QStringLiteral("text:\u2191 Parent folder");
    const auto enabled = [&](const char *button) {
        QQuickItem *item = UserSession::find(view, pane + QLatin1String(button));
        return item && item->isEnabled();
    };
    if (UserSession::find(view, parentRow) || enabled("Rename") || enabled("Remove")) {
        QTest::qFail(qPrintable(pane + QStringLiteral(": the top of its folders offers going up, Rename or Remove")),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

void TestUserSession::paneTopsOfferOnlyWhatTheyDo_data()
{
    addRows("family", paneFamilies);
}

// Every family's macro, timer and sound panes as a user walks them: the macro pane starts in the
// model's folder, whose parent row leads to the Macro folder; that folder, and the Timer and
// Sound folders the other panes start in, offer nothing that would do nothing there.
void TestUserSession::paneTopsOfferOnlyWhatTheyDo()
{
    QFETCH(const PaneFamily *, family);
    UserSession s(QStringLiteral("panetops-") + QString::fromLatin1(family->productId).toLower());
    QVERIFY(s.preparePrograms({QString::fromLatin1(family->pack)}));
    QVERIFY(s.start(QString::fromLatin1(family->productId)));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();

    QVERIFY(showTab(s, view, QStringLiteral("Macros"), QStringLiteral("pageMacroManagement")));
    QQuickItem *macros = s.waitFor(view, QStringLiteral("fbMMMacro"));
    QVERIFY(macros);
    QTRY_COMPARE(shownFolder(macros), QString::fromLatin1(family->macroFolder));
    QVERIFY(s.click(view, QStringLiteral("text:\u2191 Parent folder")));
    QTRY_COMPARE(shownFolder(macros), QStringLiteral("Macro"));
    QVERIFY(topOffersNothingDead(s, view, QStringLiteral("fbMMMacro")));
    QVERIFY(keepPage(view, QString::fromLatin1(family->productId).toLower() + QStringLiteral("-macro-pane-top")));
    // And back into the model's folder, which may go up again.
    QVERIFY(s.click(view, QStringLiteral("text:\u25B8 ") + QString::fromLatin1(family->macroFolder)));
    QTRY_COMPARE(shownFolder(macros), QString::fromLatin1(family->macroFolder));
    QVERIFY(s.waitFor(view, QStringLiteral("text:\u2191 Parent folder")));

    QVERIFY(showTab(s, view, QStringLiteral("Timers"), QStringLiteral("pageTimers")));
    QTRY_COMPARE(shownFolder(s.waitFor(view, QStringLiteral("fbTSTimer"))), QStringLiteral("Timer"));
    QVERIFY(topOffersNothingDead(s, view, QStringLiteral("fbTSTimer")));
    QVERIFY(showTab(s, view, QStringLiteral("Sounds"), QStringLiteral("pageSounds")));
    QTRY_COMPARE(shownFolder(s.waitFor(view, QStringLiteral("fbSoundFileEdit"))), QStringLiteral("Sound"));
    QVERIFY(topOffersNothingDead(s, view, QStringLiteral("fbSoundFileEdit")));
    QVERIFY(s.quitFromTray());
}


namespace {

// The keyboard of the Quaril Lite's design in its other edition's pack, whose pages lie below the
// Tolm's folder.
const Family vorpexKav = quarilLiteDesign("Vorpex KAV", "B4F9", "quarilliteOEM.qrs");
// The Tolm Essential plays its keys in the program: its window is left as it opened.
const Family tolmEssential = {"Tolm Essential", "7603", "tolmEssential.qrs", false, 0, 0, nullptr, nullptr, nullptr,
                              {}, {}, {}, {}};

// Every item a layout of the page lays out.
QList<QPointer<QQuickItem>> laidOut(QQuickWidget *view)
{
    QList<QPointer<QQuickItem>> items;
    QList<QQuickItem *> walk{qobject_cast<QQuickItem *>(view->rootObject())};
    while (!walk.isEmpty()) {
        QQuickItem *item = walk.takeLast();
        if (!item)
            continue;
        const bool layout = item->inherits("QQuickLayout");
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (layout)
                items << child;
            walk << child;
        }
    }
    return items;
}

// The tabs of the window's tab bar, in order.
QList<QQuickItem *> tabsOf(QQuickWidget *view)
{
    QList<QQuickItem *> tabs;
    QQuickItem *bar = UserSession::find(view, QStringLiteral("tabs"));
    const int count = bar ? bar->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem *tab = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem *, tab), Q_ARG(int, i));
        tabs << tab;
    }
    return tabs;
}

// Picks a language in the device list's Language box as a user does: the box opened with a
// click, the language's entry clicked.
bool pickLanguage(UserSession &s, QQuickWidget *list, const QString &language, int index)
{
    QQuickItem *row = s.waitFor(list, QStringLiteral("ddlExplainLanguage"));
    QQuickItem *box = nullptr;
    for (QQuickItem *child : row ? row->childItems() : QList<QQuickItem *>()) {
        if (child->metaObject()->indexOfMethod("textAt(QVariant)") >= 0 || child->property("popup").isValid())
            box = child;
    }
    if (!box) {
        QTest::qFail("the Language box is not there", __FILE__, __LINE__);
        return false;
    }
    if (!s.click(list, box, QStringLiteral("ddlExplainLanguage")) || !s.click(list, QStringLiteral("text:") + language))
        return false;
    const bool picked = QTest::qWaitFor([&] { return row->property("index").toInt() == index; }, 5000);
    s.shot(QStringLiteral("language ") + language);
    if (!picked)
        QTest::qFail(qPrintable(QStringLiteral("the Language box stays at %1").arg(row->property("index").toInt())),
                     __FILE__, __LINE__);
    return picked;
}

} // namespace

void TestUserSession::windowLeftForALanguage_data()
{
    QTest::addColumn<const Family *>("family");
    for (const Family &family : families)
        QTest::newRow(family.name) << &family;
    QTest::newRow(vorpexKav.name) << &vorpexKav;
    QTest::newRow(tolmEssential.name) << &tolmEssential;
}

// A window left on its statistics page with a key just given a function, the device list shown,
// another language picked and the window opened again: it shows its page whole, in English and
// in Chinese, and the language change remade nothing its hidden page's layouts lay out (a
// layout hidden then goes on laying out the items let go of, and the process dies in the Qt
// Quick layouts once the window shows).
void TestUserSession::windowLeftForALanguage()
{
    QFETCH(const Family *, family);
    UserSession s(QStringLiteral("language-") + QString::fromLatin1(family->name).remove(QLatin1Char(' ')).toLower());
    QVERIFY(s.preparePrograms({QLatin1String(family->pack)}));
    QVERIFY(s.start(QLatin1String(family->productId)));
    QmlView *list = s.program()->settingsWindow->view();
    QString model;
    HIDDevice *device = nullptr;
    int category = -1;
    int function = -1;
    int statistics = -1;
    int tabCount = 0;
    const struct
    {
        QString name;
        int index;
    } languages[] = {{QStringLiteral("中文"), 5}, {QStringLiteral("English"), 0}};
    for (const auto &language : languages) {
        DevicePageWindow *window = openFromTheList(s);
        QVERIFY(window);
        QQuickWidget *view = window->view();
        if (!device) {
            device = s.program()->devices.first();
            model = s.program()->deviceTable.value(s.program()->foundDevices.first().did).modelName;
        }
        QVERIFY(device);
        if (!family->category) {
            // Nothing given to a key.
        } else if (category < 0) {
            // In English: the function by its words, its place in the lists kept for the other
            // language; the statistics tab by its words.
            QVERIFY(assignFunction(s, view, *family));
            category = indexOf(view, "cbCategory", family->category);
            function = indexOf(view, "cbFunction", family->function);
        } else {
            // In Chinese: the window opens on the statistics page it was left on; the Keys
            // page, first of the tabs, gives the key the function next to it in the same
            // category, at the same places.
            if (statistics >= 0) {
                QVERIFY(s.click(view, tabsOf(view).value(0), QStringLiteral("keys tab")));
                QVERIFY(s.waitFor(view, QStringLiteral("pageKeyAssignments")));
            }
            const QVariant before = family->snapshot(device, 0).value(QStringLiteral("function key"));
            QVERIFY(chooseKey(s, view, *family, family->functionKey));
            QVERIFY(s.choose(view, QStringLiteral("cbCategory"), category));
            QVERIFY(s.choose(view, QStringLiteral("cbFunction"), function > 0 ? function - 1 : function + 1));
            QVERIFY(s.click(view, QStringLiteral("btnAssign")));
            QTRY_VERIFY(family->snapshot(device, 0).value(QStringLiteral("function key")) != before);
            s.shot(QStringLiteral("key given another function"));
        }
        if (tabCount == 0) {
            const QList<QQuickItem *> tabs = tabsOf(view);
            tabCount = int(tabs.size());
            for (int i = 0; i < tabs.size(); ++i) {
                if (tabs.at(i) && tabs.at(i)->property("text").toString() == QLatin1String("Statistics"))
                    statistics = i;
            }
        }
        if (statistics >= 0) {
            QQuickItem *tab = tabsOf(view).value(statistics);
            QVERIFY(s.click(view, tab, QStringLiteral("statistics tab")));
            QVERIFY(s.waitFor(view, QStringLiteral("pageStatistics")));
            s.shot(QStringLiteral("statistics"));
        }
        QVERIFY(backToTheList(s, window));
        const QList<QPointer<QQuickItem>> before = laidOut(view);
        QVERIFY(!before.isEmpty());
        QVERIFY(pickLanguage(s, list, language.name, language.index));
        int gone = 0;
        for (const QPointer<QQuickItem> &item : before)
            gone += item.isNull() ? 1 : 0;
        QVERIFY2(gone == 0, qPrintable(QStringLiteral("%1 of the %2 items the hidden page's layouts laid out were made anew")
                                           .arg(gone).arg(before.size())));

        // Opened again: the page as it was made, the heading naming the device as the list does.
        window = openFromTheList(s);
        QVERIFY(window);
        view = window->view();
        QVERIFY2(s.waitFor(view, QStringLiteral("text:") + model), qPrintable(model));
        QCOMPARE(int(tabsOf(view).size()), tabCount);
        if (statistics >= 0)
            QVERIFY(s.waitFor(view, QStringLiteral("pageStatistics")));
        s.shot(QStringLiteral("opened again in ") + language.name);
        QVERIFY(backToTheList(s, window));
    }
    QVERIFY(s.quitFromTray());
}

// The window made smaller by the window manager than its pages keeps their size; maximised, it
// shows the device's page and the list's in its middle, the rest of it in the pages' colour.
void TestUserSession::windowSizes()
{
    UserSession s(QStringLiteral("windowsizes"));
    QVERIFY(s.preparePrograms({QStringLiteral("drask.qrs")}));
    QVERIFY(s.start(QStringLiteral("B401")));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QWidget *top = window->window();
    QmlView *list = s.program()->settingsWindow->view();
    const QSize pages = top->size();
    const QString id = QString::number(top->winId());
    XDisplayTools::xdotool(UserDesktop::display(), {QStringLiteral("windowsize"), id, QStringLiteral("300"), QStringLiteral("200")});
    QTest::qWait(500);
    s.shot(QStringLiteral("asked for 300x200"));
    QCOMPARE(top->size(), pages);
    QCOMPARE(window->geometry(), QRect(QPoint(0, 0), window->size()));

    top->showMaximized();
    const QSize screen = top->screen()->availableSize();
    QTRY_VERIFY_WITH_TIMEOUT(top->width() > pages.width() && top->height() > pages.height(), 5000);
    const QImage maximised = s.shot(QStringLiteral("maximised"));
    // The device's page lies in the middle, over the list's page, whose hint bar shows below it.
    const QPoint middle = top->rect().center();
    QVERIFY2(qAbs(list->geometry().center().x() - middle.x()) <= 1 && qAbs(list->geometry().center().y() - middle.y()) <= 1,
             qPrintable(QStringLiteral("the list's page at %1,%2 in a window of %3x%4")
                            .arg(list->x()).arg(list->y()).arg(top->width()).arg(top->height())));
    QCOMPARE(window->pos(), list->pos());
    QVERIFY(s.waitFor(window->view(), QStringLiteral("tabs")));
    // The rest is drawn, not left black.
    const QPoint corner = top->mapToGlobal(QPoint(2, top->height() - 3));
    const QColor rest = maximised.pixelColor(corner);
    QVERIFY2(rest == QApplication::palette().window().color(),
             qPrintable(QStringLiteral("%1 beside the pages, of a screen %2x%3").arg(rest.name()).arg(screen.width()).arg(screen.height())));
    QVERIFY(backToTheList(s, window));
    QVERIFY(UserSession::find(list, QStringLiteral("deviceEntry")));
    s.shot(QStringLiteral("the list maximised"));
    QVERIFY(s.quitFromTray());
}

void TestUserSession::keyboardOnlyWayThrough_data()
{
    QTest::addColumn<const Family *>("family");
    QTest::addColumn<bool>("chinese");
    // Every family once, every other one in Chinese.
    for (size_t i = 0; i < std::size(families); ++i)
        QTest::addRow("%s%s", families[i].name, i % 2 ? ", Chinese" : "") << &families[i] << bool(i % 2);
}

// A user without a mouse: from the settings window to the device window and its controls with
// Tab, Shift+Tab, the arrows, Space and Enter only. No click is made.
void TestUserSession::keyboardOnlyWayThrough()
{
    QFETCH(const Family *, family);
    QFETCH(bool, chinese);
    UserSession s(QStringLiteral("keyboard-") + QString::fromLatin1(family->name).remove(QLatin1Char(' ')).toLower());
    QVERIFY(s.preparePrograms({QLatin1String(family->pack)}));
    QVERIFY(s.start(QLatin1String(family->productId)));
    QmlView *list = s.program()->settingsWindow->view();
    QQuickItem *entry = s.waitFor(list, QStringLiteral("deviceEntry"), 20000);
    QVERIFY(entry);
    (void)QTest::qWaitFor([&] { return !entry->property("beingRead").toBool(); }, 30000);
    // The settings window has the keys on its first control, drawn so.
    QTRY_VERIFY_WITH_TIMEOUT(keysAt(list), 5000);
    QCOMPARE(keysAt(list), tabOrder(list).value(0));
    s.shot(QStringLiteral("settings window has the keys"));

    if (chinese) {
        QVERIFY(tabTo(s, list, QStringLiteral("ddlExplainLanguage")));
        QQuickItem *box = UserSession::find(list, QStringLiteral("ddlExplainLanguage"));
        const int to = box->property("items").toStringList().indexOf(QStringLiteral("中文"));
        QVERIFY(to >= 0);
        const int from = box->property("index").toInt();
        QStringList arrows;
        for (int i = from; i != to; i += to > from ? 1 : -1)
            arrows << QLatin1String(to > from ? "Down" : "Up");
        if (!arrows.isEmpty())
            s.keys(arrows);
        QTRY_COMPARE(s.program()->languageIndex(), to);
        QTRY_COMPARE(UserSession::find(list, QStringLiteral("text:设备")) != nullptr, true);
        s.shot(QStringLiteral("chinese chosen with the arrows"));
    }

    // Enter ticks a box of the settings window, and again takes the tick off: leaving the
    // program goes on as it would.
    QVERIFY(tabTo(s, list, QStringLiteral("chbAutoSaveWhenKelmExit")));
    QQuickItem *autoSave = UserSession::find(list, QStringLiteral("chbAutoSaveWhenKelmExit"));
    const bool wasTicked = autoSave->property("checked").toBool();
    s.keys({QStringLiteral("Return")});
    QTRY_COMPARE(autoSave->property("checked").toBool(), !wasTicked);
    s.keys({QStringLiteral("Return")});
    QTRY_COMPARE(autoSave->property("checked").toBool(), wasTicked);

    // Tab comes round to the list's entry, Enter opens its window.
    QVERIFY(tabTo(s, list, QStringLiteral("deviceEntry")));
    s.shot(QStringLiteral("device entry has the keys"));
    s.keys({QStringLiteral("Return")});
    DevicePageWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        window = qobject_cast<DevicePageWindow *>(s.program()->settingsWindow->deviceWindow(s.program()->foundDevices.first().did));
        return window && window->isVisible();
    }, 20000));
    QQuickWidget *view = window->view();
    HIDDevice *device = s.program()->devices.first();
    QVERIFY(device);

    // The window opens with the keys on its first control.
    QTRY_VERIFY_WITH_TIMEOUT(keysAt(view), 5000);
    const QList<QQuickItem *> order = tabOrder(view);
    QVERIFY(order.size() > 10);
    QCOMPARE(keysAt(view), order.first());
    s.shot(QStringLiteral("device window has the keys"));

    // Tab takes every control in turn and comes round to the first; Shift+Tab goes back.
    QList<QQuickItem *> reached{keysAt(view)};
    const QMetaObject::Connection following = QObject::connect(view->quickWindow(), &QQuickWindow::activeFocusItemChanged, view, [&] {
        if (QQuickItem *item = keysAt(view); item && item != reached.last())
            reached.append(item);
    });
    s.keys(QStringList(order.size() - 1, QStringLiteral("Tab")));
    QTRY_COMPARE(keysAt(view), order.last());
    QObject::disconnect(following);
    QCOMPARE(reached, order);
    s.keys({QStringLiteral("Tab")});
    QTRY_COMPARE(keysAt(view), order.first());
    s.keys({QStringLiteral("shift+Tab")});
    QTRY_COMPARE(keysAt(view), order.last());

    // Every page, chosen with Space on its tab: Tab takes each of its controls in turn.
    const QList<QQuickItem *> tabs = pageTabs(view->rootObject());
    const QByteArray familyName(family->name);
    const bool changesAll = familyName == "Drask" || familyName == "Tolm" || familyName == "Korvo Q7 RGB";
    const SimDevice *simulated = s.simulated() && !s.simulated()->devices().empty() ? s.simulated()->devices().front().get() : nullptr;
    QSet<QString> changedKinds;
    QVERIFY(tabs.size() > 1);
    for (QQuickItem *tab : tabs) {
        const QString name = tab->property("text").toString();
        QVERIFY2(tabTo(s, view, tab, 400), qPrintable(name));
        s.keys({QStringLiteral("space")});
        QTRY_VERIFY2(tab->property("checked").toBool(), qPrintable(name));
        // A page is made once it is first shown.
        QTest::qWait(500);
        const QString why = tabsRound(s, view);
        QVERIFY2(why.isEmpty(), qPrintable(name + QStringLiteral(": ") + why));
        s.shot(QStringLiteral("page %1 gone round with tab").arg(name));
        // A mouse and keyboards of each kind of control: each control the device keeps
        // given another value with the keys.
        if (!changesAll)
            continue;
        QQuickItem *page = view->rootObject();
        for (const RememberWalk::Control &control : RememberWalk::controlsOf(page)) {
            // A key's function reaches the device with Assign, as the keys' own rows show; a
            // new keyboard mode restarts the keyboard.
            if (!RememberWalk::held(simulated, page, control.key) || control.key.endsWith(QLatin1String("/cbFunction"))
                || control.key.endsWith(QLatin1String("/cbKeyboardMode")))
                continue;
            const QString missed = changeWithKeys(s, view, page, simulated, control);
            QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1, %2 %3: %4").arg(name, control.kind, control.key, missed)));
            changedKinds.insert(control.kind);
        }
        s.shot(QStringLiteral("page %1 changed with the keys").arg(name));
    }

    if (changesAll) {
        const QSet<QString> kinds = familyName == "Korvo Q7 RGB" ? QSet<QString>{"stage", "list", "switch"}
                                                                 : familyName == "Drask" ? QSet<QString>{"stage", "list", "slider"}
                                                                                         : QSet<QString>{"list", "slider"};
        QCOMPARE(changedKinds, kinds);
    }

    // Space on a profile's button makes it the active one.
    QVERIFY(tabTo(s, view, QStringLiteral("btnProfile1"), 400));
    s.keys({QStringLiteral("space")});
    QTRY_COMPARE(family->currentProfile(device), 1);
    QVERIFY(tabTo(s, view, QStringLiteral("btnProfile2")));
    s.keys({QStringLiteral("space")});
    QTRY_COMPARE(family->currentProfile(device), 2);
    s.shot(QStringLiteral("profile chosen with space"));

    // The hot key is typed into its field, and Tab leaves it.
    if (UserSession::find(view, QStringLiteral("tfHotKey"))) {
        QVERIFY(tabTo(s, view, QStringLiteral("tfHotKey")));
        s.keys({QStringLiteral("ctrl+alt+7")});
        QTRY_COMPARE(UserSession::find(view, QStringLiteral("tfHotKey"))->property("text").toString(),
                     QStringLiteral("Ctrl+Alt+7"));
        QString stored;
        QVERIFY(QMetaObject::invokeMethod(window, "getProfileHotKey", Q_RETURN_ARG(QString, stored), Q_ARG(int, 2)));
        QCOMPARE(stored, QStringLiteral("Ctrl+Alt+7"));
        s.keys({QStringLiteral("Tab")});
        QTRY_VERIFY(keysAt(view) && !isOrIn(keysAt(view), QStringLiteral("tfHotKey")));
        s.shot(QStringLiteral("hot key typed and left with tab"));
    }

    // "Devices" with Space leads back to the list, which has the keys again.
    s.keys({QStringLiteral("shift+Tab")});
    QVERIFY(tabTo(s, view, QStringLiteral("btnDeviceList"), int(order.size()) + 5));
    s.keys({QStringLiteral("space")});
    QTRY_VERIFY(!window->isVisible());
    QTRY_VERIFY(keysAt(list));
    s.shot(QStringLiteral("back at the list"));
    QVERIFY(s.quitFromTray());
}

void TestUserSession::recordingKeepsItsKeys_data()
{
    QTest::addColumn<const Family *>("family");
    // A mouse and a keyboard: the editor is the same on every family.
    QTest::newRow(families[0].name) << &families[0];
    QTest::newRow(families[1].name) << &families[1];
}

// Started with Space on its button, a recording takes the keys typed, Space and Enter among
// them, without pressing the page's buttons; it leaves no key down and starts with no key's
// release. Record again over the lines it gave asks first.
void TestUserSession::recordingKeepsItsKeys()
{
    QFETCH(const Family *, family);
    UserSession s(QStringLiteral("recording-") + QString::fromLatin1(family->name).toLower());
    QVERIFY(s.preparePrograms({QLatin1String(family->pack)}));
    QVERIFY(s.start(QLatin1String(family->productId)));
    DevicePageWindow *window = openFromTheList(s);
    QVERIFY(window);
    QQuickWidget *view = window->view();
    QVERIFY(showTab(s, view, QStringLiteral("Macros"), QStringLiteral("pageMacroManagement")));
    QQuickItem *editor = UserSession::find(view, QStringLiteral("pageMacroManagement"));
    QVERIFY(tabTo(s, view, QStringLiteral("btnRecordMacro"), 200));
    s.keys({QStringLiteral("space")});
    QTRY_VERIFY(editor->property("recording").toBool());
    s.keys({QStringLiteral("b"), QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Tab")});
    // None of them ended it or took the keys from it.
    QTest::qWait(300);
    QVERIFY(editor->property("recording").toBool());
    QVERIFY(isOrIn(keysAt(view), QStringLiteral("recordingKeys")));
    s.shot(QStringLiteral("recording with keys typed"));
    QVERIFY(s.click(view, QStringLiteral("btnRecordMacro")));
    QTRY_VERIFY(!editor->property("recording").toBool());
    const QStringList lines = textOf(view, QStringLiteral("taMacro")).split(QLatin1Char('\n'));
    const QStringList keyLines = lines.filter(QRegularExpression(QStringLiteral("^Send ")));
    QCOMPARE(keyLines, (QStringList{"Send {b down}", "Send {b up}", "Send {Space down}", "Send {Space up}",
                                    "Send {Enter down}", "Send {Enter up}", "Send {Tab down}", "Send {Tab up}"}));
    s.shot(QStringLiteral("recording stopped"));

    // The lines are not saved: Record asks, and Cancel keeps them.
    QVERIFY(tabTo(s, view, QStringLiteral("btnRecordMacro"), 200));
    s.keys({QStringLiteral("space")});
    QTRY_VERIFY(UserSession::find(view, QStringLiteral("rowRecordOver")));
    QVERIFY(!editor->property("recording").toBool());
    QTRY_VERIFY(isOrIn(keysAt(view), QStringLiteral("btnRecordOver")));
    s.shot(QStringLiteral("record over unsaved lines asks"));
    s.keys({QStringLiteral("Tab"), QStringLiteral("space")});
    QTRY_VERIFY(!UserSession::find(view, QStringLiteral("rowRecordOver")));
    QVERIFY(!editor->property("recording").toBool());
    QCOMPARE(textOf(view, QStringLiteral("taMacro")).split(QLatin1Char('\n')), lines);

    // Esc stops a recording from the keys, keeping what it took but itself; a key held
    // meanwhile is let go in the macro.
    QVERIFY(tabTo(s, view, QStringLiteral("btnRecordMacro"), 200));
    s.keys({QStringLiteral("space")});
    QTRY_VERIFY(isOrIn(keysAt(view), QStringLiteral("btnRecordOver")));
    s.keys({QStringLiteral("space")});
    QTRY_VERIFY(editor->property("recording").toBool());
    QVERIFY(UserSession::find(view, QStringLiteral("txtRecordingStop")));
    s.keys({QStringLiteral("c")});
    XDisplayTools::xdotool(UserDesktop::display(), {QStringLiteral("keydown"), QStringLiteral("d")});
    QTest::qWait(300);
    s.keys({QStringLiteral("Escape")});
    QTRY_VERIFY(!editor->property("recording").toBool());
    XDisplayTools::xdotool(UserDesktop::display(), {QStringLiteral("keyup"), QStringLiteral("d")});
    QTest::qWait(300);
    const QStringList stopped = textOf(view, QStringLiteral("taMacro")).split(QLatin1Char('\n'));
    QVERIFY2(stopped.filter(QRegularExpression(QStringLiteral("^Send ")))
                 == QStringList({"Send {c down}", "Send {c up}", "Send {d down}", "Send {d up}"}),
             qPrintable(stopped.join(QLatin1String(" | "))));
    QVERIFY(isOrIn(keysAt(view), QStringLiteral("btnRecordMacro")));
    s.shot(QStringLiteral("recording stopped with esc"));
    QVERIFY(s.quitFromTray());
}

QTEST_MAIN(TestUserSession)
#include "tst_usersession.moc"
