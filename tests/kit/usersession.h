#pragma once

#include "tests/kit/testkit.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWidget;
class QTimer;
class SimulatedHeadsetDrivers;
class SimulatedDevices;
class Widget;

// A desktop of the test's own: an Xvfb server with a window manager (openbox) and a tray
// (trayer). The process draws on it through the xcb platform, so it must be started before the
// application object (from the test's initMain).
namespace UserDesktop {

// Starts the desktop and points the process at it; empty when it runs, else why not (a missing
// program is a reason to skip). The servers end with the process (stop()).
QString start();
void stop();
// ":N" while it runs.
QString display();

} // namespace UserDesktop

// The program's own start-up road (the simulated devices KELM_SIMULATE names, then the main
// window) in the test process, driven only by input events the X server delivers: a click is
// made at the control's place on the screen, keys are typed (xdotool, through XTest). The test
// finds controls by their object names to know where to click, and reads what the screen then
// shows. Every step leaves a picture of the screen in the test's output folder.
class UserSession
{
public:
    // name: the folder of this session's pictures, below KELM_SCREENSHOTS (or the "usersession"
    // folder of the working folder the desktop was started in).
    explicit UserSession(const QString &name);
    ~UserSession();
    UserSession(const UserSession &) = delete;
    UserSession &operator=(const UserSession &) = delete;

    // The program folder the runs share, with the built packs copied into it.
    bool preparePrograms(const QStringList &packs);
    const TempProgramFolder &programFolder() const { return folder; }

    // Starts the program on the simulated devices ("B401 ..."); false when its main window was
    // not made. A headset's id (CM108AH B4FB, CM108B B4FA) also brings its chip's audio driver,
    // holding the effects the chip kept from the last run.
    bool start(const QString &productIds);
    // Quits through the tray icon's menu as a user does; true once the program has quit and its
    // objects are gone (the simulated devices have written their memory).
    bool quitFromTray();
    Widget *program() const { return widget.get(); }
    // The simulated devices of the running program, null while it is not running.
    SimulatedDevices *simulated() const { return simulation.get(); }

    // The visible item of that object name (or, for a name "text:<t>", the visible item showing
    // that text), below the view's root; null when there is none.
    static QQuickItem *find(QQuickWidget *view, const QString &name);
    // The same, waiting for it to show.
    QQuickItem *waitFor(QQuickWidget *view, const QString &name, int timeoutMs = 10000);

    // The screen point of an item's centre.
    static QPoint centre(QQuickWidget *view, QQuickItem *item);
    // The same once the item has stopped moving.
    static QPoint restingCentre(QQuickWidget *view, QQuickItem *item);
    // A click (button 1 left, 3 right) at the point of the screen; count 2 is a double click.
    void clickAt(const QPoint &point, int button = 1, int count = 1);
    // The left button pressed at one point, moved to the other in steps and let go there.
    void drag(const QPoint &from, const QPoint &to);
    // Turns the mouse wheel over the flickable the item is in until the item shows whole in it;
    // false when it does not come into sight.
    bool scrollIntoView(QQuickWidget *view, QQuickItem *item);
    // A click on the item's centre once it shows; false when it does not (the test fails with its
    // name).
    bool click(QQuickWidget *view, const QString &name);
    bool click(QQuickWidget *view, QQuickItem *item, const QString &name);
    // Typed text and key names in xdotool's form ("ctrl+a", "Return").
    void type(const QString &text);
    void keys(const QStringList &names);
    // Opens the combo box with a click, walks its list with the arrow keys and takes the entry
    // with Return; true once the box shows that entry.
    bool choose(QQuickWidget *view, const QString &combo, int index);

    // A picture of the screen saved as "<NN>-<step>.png"; it is also the last picture.
    QImage shot(const QString &step);

    // The on-screen notice that shows text containing what; waits for it.
    bool answered(const QString &what, int timeoutMs = 10000);
    // A click on the control and the notice it answers with; a click a busy machine let go by
    // (no such notice) is given once more, as a user would.
    bool clickForAnswer(QQuickWidget *view, const QString &name, const QString &what);
    // Every text the notice display shows now.
    QStringList noticeTexts() const;
    // Whether a notice shows over that point of the screen.
    bool noticeCovers(const QPoint &point) const;

    // The next file dialog is answered as a user does, from inside its own event loop: once it
    // shows, its picture is taken, the file is chosen (clicked in its list when the list shows
    // it, else typed as its name) and taken with Return. Read dialogDone()/dialogProblems() after
    // the action that opened it.
    void answerFileDialog(const QString &fileName);
    bool dialogDone() const { return dialogStep < 0; }
    // What went wrong with the dialog: not readable, the file not listed, ...
    QStringList dialogProblems() const { return problems; }
    // The names the last dialog's list showed.
    QStringList dialogListing() const { return listing; }

private:
    void clickWhenClear(const QPoint &point, const QString &name);
    void driveDialog();

    QString pictures;
    int step = 0;
    TempProgramFolder folder;
    std::unique_ptr<SimulatedDevices> simulation;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<SimulatedHeadsetDrivers> headsets;

    bool shooting = false;
    std::unique_ptr<QTimer> dialogTimer;
    QString dialogFile;
    int dialogStep = -1;
    qint64 dialogSince = 0;
    QStringList problems;
    QStringList listing;
};

// Why a picture of a dialog's text cannot be read: its most common colour (the background) and
// its other colours too alike. Empty when text stands out.
QString whyUnreadable(const QImage &image, const QRect &area);
