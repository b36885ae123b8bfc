#include "tests/kit/usersession.h"

#include "app/osd.h"
#include "app/simulation.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "sim/simcatalogue.h"
#include "tests/kit/headsetdrivers.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/xdisplaytools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

pid_t serverPid = 0;
pid_t windowManagerPid = 0;
pid_t trayPid = 0;
QString displayName;
// The working folder the test started in: the program moves the process to its own folder.
QString startFolder;

pid_t spawn(const char *program, std::initializer_list<const char *> args)
{
    std::vector<char *> argv{const_cast<char *>(program)};
    for (const char *a : args)
        argv.push_back(const_cast<char *>(a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their chatter is not the test's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

void end(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// Waits until the X server answers yes to the question, at most about ten seconds.
bool waitOnServer(const std::function<bool(Display *)> &question)
{
    for (int i = 0; i < 200; ++i) {
        if (Display *x = XOpenDisplay(displayName.toLocal8Bit().constData())) {
            const bool yes = question(x);
            XCloseDisplay(x);
            if (yes)
                return true;
        }
        usleep(50000);
    }
    return false;
}

bool selectionOwned(Display *x, const char *selection)
{
    return XGetSelectionOwner(x, XInternAtom(x, selection, 0)) != 0;
}

bool windowManagerRuns(Display *x)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", 0), 0, 1,
                                          0, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return status == Success && count == 1;
}

// The visible items below the item, itself first; popups live in the window's overlay, which
// is below its content item too.
void visibleItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    found << item;
    for (QQuickItem *child : item->childItems())
        visibleItems(child, found);
}

QString itemText(const QQuickItem *item)
{
    const QVariant text = item->property("text");
    return text.typeId() == QMetaType::QString ? text.toString().trimmed() : QString();
}

} // namespace

namespace UserDesktop {

QString start()
{
    startFolder = QDir::currentPath();
    for (const char *needed : {"Xvfb", "openbox", "trayer", "xdotool"}) {
        if (XDisplayTools::tool(needed).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(needed));
    }
    // The server picks a free display and writes its number to the pipe once it takes
    // connections.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe for Xvfb");
    const QByteArray fd = QByteArray::number(pipeEnds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The test's own output is CTest's pipe, which a server left running would hold open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char *argv[] = {"Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                          "1280x1024x24", nullptr};
    const int failed = posix_spawnp(&serverPid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        serverPid = 0;
        return QStringLiteral("Xvfb did not start");
    }
    QByteArray number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (number.isEmpty()) {
        end(serverPid);
        return QStringLiteral("Xvfb gave no display number");
    }
    displayName = QStringLiteral(":") + QString::fromLatin1(number);
    setenv("DISPLAY", displayName.toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The desktop's own theme would choose the file dialogs; the session drives Qt's.
    unsetenv("QT_QPA_PLATFORMTHEME");
    std::atexit(stop);

    windowManagerPid = spawn("openbox", {});
    if (!waitOnServer(windowManagerRuns))
        return QStringLiteral("openbox did not take the screen");
    trayPid = spawn("trayer", {"--edge", "top", "--widthtype", "request", "--align", "right"});
    if (!waitOnServer([](Display *x) { return selectionOwned(x, "_NET_SYSTEM_TRAY_S0"); }))
        return QStringLiteral("trayer did not take the tray");
    return QString();
}

void stop()
{
    end(trayPid);
    end(windowManagerPid);
    end(serverPid);
}

QString display()
{
    return displayName;
}

} // namespace UserDesktop

QString whyUnreadable(const QImage &image, const QRect &area)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return QStringLiteral("nothing of it on the screen");
    const int standOut = Screenshot::pixelsStandingOut(image.copy(r));
    if (standOut * 200 < r.width() * r.height())
        return QStringLiteral("%1 of %2 pixels stand out from the background").arg(standOut).arg(r.width() * r.height());
    return QString();
}

UserSession::UserSession(const QString &name)
{
    const QString base = qEnvironmentVariable(
        "KELM_SCREENSHOTS", QDir(startFolder.isEmpty() ? QDir::currentPath() : startFolder).filePath(QStringLiteral("usersession")));
    pictures = QDir(base).filePath(name);
    QDir(pictures).removeRecursively();
    QDir().mkpath(pictures);
}

UserSession::~UserSession()
{
    dialogTimer.reset();
    widget.reset();
    simulation.reset();
    headsets.reset();
    qunsetenv("KELM_SIMULATE");
    qunsetenv("KELM_SIMULATE_STATE");
}

bool UserSession::preparePrograms(const QStringList &packs)
{
    // The language list and the hint line come from the hint files, as an installed program has them.
    const QStringList hints = QDir(builtProgramFolder()).entryList({QStringLiteral("hints.js"), QStringLiteral("hints_*.txt")}, QDir::Files);
    return folder.copyBuilt(QStringList{QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"), QStringLiteral("kelm.qrs")}
                            + hints + packs);
}

bool UserSession::start(const QString &productIds)
{
    qputenv("KELM_SIMULATE", productIds.toLatin1());
    // As the program starts: the state folder is its data folder's.
    qunsetenv("KELM_SIMULATE_STATE");
    simulation = startSimulation();
    headsets = std::make_unique<SimulatedHeadsetDrivers>(productIds);
    widget = std::make_unique<Widget>();
    return simulation && Widget::instance() == widget.get();
}

bool UserSession::quitFromTray()
{
    const auto fail = [](const char *why) {
        qWarning("Quit from the tray: %s", why);
        return false;
    };
    auto *icon = widget ? widget->findChild<QSystemTrayIcon *>() : nullptr;
    if (!icon)
        return fail("the program has no tray icon");
    QRect place;
    if (!QTest::qWaitFor([&] { return !(place = icon->geometry()).isEmpty(); }, 10000))
        return fail("the icon is not in the tray");
    clickAt(place.center(), 3);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 10000))
        return fail("a right click on the icon opened no menu");
    QAction *quit = nullptr;
    for (QAction *a : menu->actions()) {
        // In the language the program shows.
        if (a->text() == QCoreApplication::translate("Widget", "&Quit"))
            quit = a;
    }
    if (!quit)
        return fail("the menu has no Quit");
    (void)QTest::qWaitFor([&] { return menu->windowHandle() && menu->windowHandle()->isExposed(); }, 5000);
    shot(QStringLiteral("tray menu"));
    clickAt(menu->mapToGlobal(menu->actionGeometry(quit).center()));
    if (!QTest::qWaitFor([&] { return widget->hasQuit(); }, 20000)) {
        shot(QStringLiteral("still running"));
        return fail("the program did not quit");
    }
    widget.reset();
    simulation.reset();
    headsets.reset();
    return true;
}

QQuickItem *UserSession::find(QQuickWidget *view, const QString &name)
{
    if (!view || !view->quickWindow())
        return nullptr;
    QList<QQuickItem *> items;
    visibleItems(view->quickWindow()->contentItem(), items);
    const bool byText = name.startsWith(QLatin1String("text:"));
    const QString text = name.mid(5);
    for (QQuickItem *item : std::as_const(items)) {
        if (byText ? itemText(item) == text : item->objectName() == name)
            return item;
    }
    return nullptr;
}

QQuickItem *UserSession::waitFor(QQuickWidget *view, const QString &name, int timeoutMs)
{
    QQuickItem *item = nullptr;
    const bool shown = QTest::qWaitFor([&] { return (item = find(view, name)) && item->width() > 0; }, timeoutMs);
    return shown ? item : nullptr;
}

QPoint UserSession::restingCentre(QQuickWidget *view, QQuickItem *item)
{
    // A page that has just changed may still be laying itself out, a list still scrolling: the
    // click goes where the control has come to rest.
    // On a busy machine a layout can stay put for one look and move at the next frame: it has
    // come to rest when three looks in a row find it where it was.
    QPoint point = centre(view, item);
    int still = 0;
    (void)QTest::qWaitFor([&] {
        QTest::qWait(50);
        const QPoint now = centre(view, item);
        still = std::exchange(point, now) == now ? still + 1 : 0;
        return still >= 3;
    }, 3000);
    return point;
}

QPoint UserSession::centre(QQuickWidget *view, QQuickItem *item)
{
    const QPointF scene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return view->mapToGlobal(scene.toPoint());
}

void UserSession::clickAt(const QPoint &point, int button, int count)
{
    XDisplayTools::xdotool(UserDesktop::display(),
                           {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "--repeat",
                            QString::number(count), QString::number(button)});
}

void UserSession::drag(const QPoint &from, const QPoint &to)
{
    const QString display = UserDesktop::display();
    XDisplayTools::xdotool(display, {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    // In steps, so the control sees a drag begin and follow the pointer.
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(30);
        const QPoint at = from + (to - from) * i / steps;
        XDisplayTools::xdotool(display, {"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    QTest::qWait(30);
    XDisplayTools::xdotool(display, {"mouseup", "1"});
    QTest::qWait(150);
}

bool UserSession::scrollIntoView(QQuickWidget *view, QQuickItem *item)
{
    for (QQuickItem *flickable = item->parentItem(); flickable; flickable = flickable->parentItem()) {
        if (!flickable->inherits("QQuickFlickable"))
            continue;
        // How far the item reaches below (more than 0) or above (less than 0) what the flickable
        // shows; an item taller than the flickable needs only its centre shown.
        const auto outside = [&] {
            const QRectF r = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
            const qreal top = r.height() > flickable->height() ? r.center().y() : r.top();
            const qreal bottom = r.height() > flickable->height() ? r.center().y() : r.bottom();
            return top < 0 ? top : bottom > flickable->height() ? bottom - flickable->height() : 0.0;
        };
        const QRectF shown = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()))
                                 .intersected(QRectF(QPointF(0, 0), QSizeF(view->size())));
        const QPoint over = view->mapToGlobal(shown.center().toPoint());
        for (int turn = 0; turn < 80 && outside() != 0; ++turn) {
            const qreal before = flickable->property("contentY").toReal();
            XDisplayTools::xdotool(UserDesktop::display(), {"mousemove", QString::number(over.x()), QString::number(over.y()),
                                                            "click", outside() > 0 ? "5" : "4"});
            if (!QTest::qWaitFor([&] { return flickable->property("contentY").toReal() != before; }, 1000))
                break;
        }
        if (outside() != 0)
            return false;
    }
    return true;
}

void UserSession::clickWhenClear(const QPoint &point, const QString &name)
{
    // A notice on top takes the click (it makes way for the next one there); the user waits
    // for it to go.
    if (!QTest::qWaitFor([&] { return !noticeCovers(point); }, 10000))
        qWarning().noquote() << "A notice stays over" << name;
    clickAt(point);
}

bool UserSession::click(QQuickWidget *view, const QString &name)
{
    return click(view, waitFor(view, name), name);
}

bool UserSession::click(QQuickWidget *view, QQuickItem *item, const QString &name)
{
    if (!item) {
        QTest::qFail(qPrintable(QStringLiteral("no visible control %1").arg(name)), __FILE__, __LINE__);
        return false;
    }
    view->window()->raise();
    if (!scrollIntoView(view, item)) {
        shot(name + QStringLiteral(" out of sight"));
        QTest::qFail(qPrintable(QStringLiteral("%1 cannot be scrolled into sight").arg(name)), __FILE__, __LINE__);
        return false;
    }
    clickWhenClear(restingCentre(view, item), name);
    // The click has reached the program once its events are handled.
    QTest::qWait(150);
    return true;
}

void UserSession::type(const QString &text)
{
    XDisplayTools::xdotool(UserDesktop::display(), {"type", "--delay", "15", text});
    QTest::qWait(100);
}

void UserSession::keys(const QStringList &names)
{
    XDisplayTools::xdotool(UserDesktop::display(), QStringList{"key", "--delay", "30"} + names);
    QTest::qWait(100);
}

bool UserSession::choose(QQuickWidget *view, const QString &combo, int index)
{
    QQuickItem *box = waitFor(view, combo);
    if (!click(view, box, combo))
        return false;
    auto *popup = box->property("popup").value<QObject *>();
    const auto opened = [&](int timeoutMs) {
        return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, timeoutMs);
    };
    // A click a busy machine let go by is given once more, as a user would; a list that does
    // not open on the second click fails.
    if (popup && !opened(2000) && !popup->property("visible").toBool()) {
        shot(combo + QStringLiteral(" clicked again"));
        click(view, box, combo);
    }
    if (!popup || !opened(5000)) {
        shot(combo + QStringLiteral(" did not open"));
        QTest::qFail(qPrintable(combo + QStringLiteral(": its list did not open")), __FILE__, __LINE__);
        return false;
    }
    // The entry is brought into the list's view, as the wheel would, and clicked.
    QString text;
    QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, index));
    auto *list = qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>());
    if (list)
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
    QQuickItem *entry = nullptr;
    (void)QTest::qWaitFor([&] {
        QList<QQuickItem *> items;
        visibleItems(list, items);
        entry = nullptr;
        for (QQuickItem *item : std::as_const(items)) {
            const QPointF inList = item->mapToItem(list, QPointF(item->width() / 2, item->height() / 2));
            if (itemText(item) == text && list->contains(inList)) {
                entry = item;
                break;
            }
        }
        return entry != nullptr;
    }, 3000);
    if (!entry) {
        shot(combo + QStringLiteral(" has no entry"));
        QTest::qFail(qPrintable(QStringLiteral("%1 shows no entry \"%2\"").arg(combo, text)), __FILE__, __LINE__);
        return false;
    }
    clickWhenClear(restingCentre(view, entry), text);
    const bool taken = QTest::qWaitFor([&] { return box->property("currentIndex").toInt() == index
                                                    && !popup->property("visible").toBool(); },
                                       5000);
    if (!taken) {
        shot(combo + QStringLiteral(" not taken"));
        QTest::qFail(qPrintable(QStringLiteral("%1 shows entry %2, not %3")
                                    .arg(combo)
                                    .arg(box->property("currentIndex").toInt())
                                    .arg(index)),
                     __FILE__, __LINE__);
    }
    return taken;
}

QImage UserSession::shot(const QString &step)
{
    // The windows draw a change on later turns of the event loop: the picture is taken once
    // the screen has stopped changing (or after about a second of changes).
    QImage picture;
    {
        const QScopedValueRollback<bool> busy(shooting, true);
        QApplication::processEvents();
        picture = XDisplayTools::screen(UserDesktop::display());
        for (int look = 0; look < 30; ++look) {
            QTest::qWait(30);
            QImage again = XDisplayTools::screen(UserDesktop::display());
            if (again == picture)
                break;
            picture = std::move(again);
        }
    }
    QString name = step;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    picture.save(QDir(pictures).filePath(QStringLiteral("%1-%2.png").arg(++this->step, 2, 10, QLatin1Char('0')).arg(name)));
    return picture;
}

QStringList UserSession::noticeTexts() const
{
    QStringList texts;
    OSD *osd = OSD::instance();
    if (!osd || !osd->isVisible() || !osd->view())
        return texts;
    QList<QQuickItem *> items;
    visibleItems(osd->view()->quickWindow()->contentItem(), items);
    for (QQuickItem *item : std::as_const(items)) {
        if (const QString t = itemText(item); !t.isEmpty())
            texts << t;
    }
    return texts;
}

bool UserSession::noticeCovers(const QPoint &point) const
{
    OSD *osd = OSD::instance();
    if (!osd || !osd->isVisible() || !osd->view())
        return false;
    // Shaped to its notices, the display takes the clicks inside its shape.
    if (osd->fitsToNotices())
        return osd->mask().contains(osd->mapFromGlobal(point));
    QList<QQuickItem *> items;
    visibleItems(osd->view()->quickWindow()->contentItem(), items);
    for (QQuickItem *item : std::as_const(items)) {
        if (itemText(item).isEmpty())
            continue;
        // The text's box reaches a little beyond it.
        const QRect box = QRect(centre(osd->view(), item) - QPoint(int(item->width()) / 2, int(item->height()) / 2),
                                QSize(int(item->width()), int(item->height())))
                              .adjusted(-40, -30, 40, 30);
        if (box.contains(point))
            return true;
    }
    return false;
}

bool UserSession::answered(const QString &what, int timeoutMs)
{
    const bool shown = QTest::qWaitFor([&] { return noticeTexts().join(QLatin1Char('\n')).contains(what); }, timeoutMs);
    shot(QStringLiteral("answer ") + what.left(30));
    if (!shown)
        qWarning().noquote() << "The notices show:" << noticeTexts();
    return shown;
}

bool UserSession::clickForAnswer(QQuickWidget *view, const QString &name, const QString &what)
{
    if (!click(view, name))
        return false;
    // A busy machine can let the click go by, also while an earlier notice still shows; a wrong
    // answer is given again to the second click and still fails.
    if (QTest::qWaitFor([&] { return noticeTexts().join(QLatin1Char('\n')).contains(what); }, 10000))
        return answered(what, 0);
    shot(name + QStringLiteral(" clicked again"));
    // A click that met a control which had not yet made way may have opened its list: the user
    // closes it first.
    const auto openList = [view] {
        const QList<QObject *> objects = view->rootObject() ? view->rootObject()->findChildren<QObject *>() : QList<QObject *>();
        for (QObject *o : objects) {
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return true;
        }
        return false;
    };
    if (openList()) {
        keys({QStringLiteral("Escape")});
        (void)QTest::qWaitFor([&] { return !openList(); }, 3000);
    }
    return click(view, name) && answered(what);
}

void UserSession::answerFileDialog(const QString &fileName)
{
    dialogFile = fileName;
    dialogStep = 0;
    dialogSince = 0;
    problems.clear();
    listing.clear();
    dialogTimer = std::make_unique<QTimer>();
    dialogTimer->setInterval(100);
    QObject::connect(dialogTimer.get(), &QTimer::timeout, dialogTimer.get(), [this] { driveDialog(); });
    dialogTimer->start();
}

namespace {

// The columns of a dialog's detail view whose heading or entries are wider than the column.
QStringList cutColumns(QFileDialog *dialog)
{
    QStringList cut;
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree || !tree->isVisible() || !tree->model())
        return cut;
    const QHeaderView *header = tree->header();
    const QModelIndex root = tree->rootIndex();
    const QFontMetrics metrics(tree->font());
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString heading = tree->model()->headerData(column, Qt::Horizontal).toString();
        // Room for the cell's margins and, on the first column, the icon.
        const int room = header->sectionSize(column) - (column == 0 ? tree->iconSize().width() + 12 : 6);
        int widest = QFontMetrics(header->font()).horizontalAdvance(heading);
        for (int row = 0; row < tree->model()->rowCount(root); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(tree->model()->index(row, column, root).data().toString()));
        if (widest > room)
            cut << QStringLiteral("the dialog's column \"%1\" is cut: %2 wide for %3").arg(heading).arg(widest).arg(room);
    }
    return cut;
}

} // namespace

// Runs in the dialog's own event loop: the test's code waits below it until the dialog is done.
void UserSession::driveDialog()
{
    // A picture being taken lets the loop turn; the dialog goes on after it.
    if (shooting)
        return;
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (dialogStep == 0) {
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        // The list is read from the disk after the dialog shows; it is given a moment to fill.
        if (!dialogSince)
            dialogSince = now;
        // The list or the detail view, whichever the dialog shows.
        QAbstractItemView *view = nullptr;
        for (const char *name : {"listView", "treeView"}) {
            auto *v = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
            if (v && v->isVisible())
                view = v;
        }
        if (!view || !view->model())
            return;
        listing.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listing << view->model()->index(row, 0, root).data().toString();
        const bool listed = !dialogFile.isEmpty() && listing.contains(dialogFile);
        if (!listed && now - dialogSince < 3000)
            return;
        dialogStep = 1;
        problems << cutColumns(dialog);
        const QImage picture = shot(QStringLiteral("file dialog ") + dialog->windowTitle());
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"))) {
            const QRect area(label->mapToGlobal(QPoint(0, 0)), label->size());
            if (const QString why = whyUnreadable(picture, area); !why.isEmpty())
                problems << QStringLiteral("the dialog's \"%1\" cannot be read: %2").arg(label->text(), why);
        } else {
            problems << QStringLiteral("the dialog has no file name label");
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (listed) {
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex index = view->model()->index(row, 0, root);
                if (index.data().toString() == dialogFile) {
                    view->scrollTo(index);
                    clickAt(view->viewport()->mapToGlobal(view->visualRect(index).center()));
                }
            }
        } else if (!dialogFile.isEmpty() && edit) {
            problems << QStringLiteral("%1 is not in the dialog's list (%2)").arg(dialogFile, listing.join(QLatin1String(", ")));
            clickAt(edit->mapToGlobal(edit->rect().center()));
            keys({QStringLiteral("ctrl+a")});
            type(dialogFile);
        } else if (edit) {
            clickAt(edit->mapToGlobal(edit->rect().center()));
        }
        return;
    }
    if (dialogStep == 1) {
        if (!dialog) {
            dialogStep = -1;
            dialogTimer->stop();
            return;
        }
        dialogStep = 2;
        keys({QStringLiteral("Return")});
        dialogSince = now;
        return;
    }
    if (dialogStep == 2) {
        if (!dialog || !dialog->isVisible()) {
            dialogStep = -1;
            dialogTimer->stop();
        } else if (now - dialogSince > 5000) {
            problems << QStringLiteral("the dialog did not take Return; closed it");
            dialog->reject();
        }
    }
}
