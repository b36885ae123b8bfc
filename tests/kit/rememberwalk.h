#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QQuickItem;
class QQuickWidget;
class SimDevice;

// Walks the controls of a page that set something, as a user does: each is given another value
// through its own input (a click on a switch or a stage, a list opened and walked with the
// arrow keys, a click on a slider's track, a number typed into a spin box and Enter, text typed
// into a field and Enter), and read back later by the same place on the page.
namespace RememberWalk {

// One control of a page: where it is (object names and places below the page, never its
// words, which change with the language), what kind it is, and the item itself while it lives.
struct Control
{
    QString key;
    QString kind;
    QPointer<QQuickItem> item;
};

// The controls of the page a user can set now: shown, enabled, inside the page. The page's
// navigation (tab bars, profile buttons) and its plain buttons, which do something once
// rather than set a value, are not among them.
QList<Control> controlsOf(QQuickItem *page);

// What the control shows as its value: checked, the list's entry, the slider's or spin box's
// value, the text; invalid for an item that is no control of the walk.
QVariant valueOf(QQuickItem *item);

// Gives the control another value through its input. Empty when it took one; else what went
// wrong (the value stayed, the control does not take typed text, ...).
QString change(QQuickWidget *view, const Control &control);
// The finding for a control the walk changed that shows its old value again at once though it
// stays shown and enabled, when the program told the user nothing of it (told: what it said
// since the change): to a user it looks as if it takes input. Empty for any other control.
QString takesNoInput(const Control &control, const QVariant &before, const QStringList &told);

// Puts back a value the control had, through its input as well (best effort).
void restore(QQuickWidget *view, const Control &control, const QVariant &value);

// A click on the item as a user gives it: the window focused, the item scrolled into sight.
void press(QQuickWidget *view, QQuickItem *item);

// A key picked on the page's keyboard picture, as a user clicks one before giving it a function:
// a letter key when the keyboard has one. False when the page has no picture or a key is picked.
bool pickKey(QQuickWidget *view, QQuickItem *page);
// A click on a letter key of a keyboard picture (its first key when it has none); false when
// the picture shows no key.
bool pressKey(QQuickWidget *view, QQuickItem *picture);

// The control of the page with that key, as the page now stands.
QQuickItem *find(QQuickItem *page, const QString &key);

// A file a page's controls edit (a timer page's), made and chosen as a user does.
struct MadeFile
{
    QString pane; // the file pane's object name
    QString file; // the file's name in the pane's folder
};
// For a page with nothing to set until a file is chosen: presses its first file pane's New,
// which makes a file and chooses it. Nothing when the page has controls to set already or no
// pane makes files. With a pane's name: that pane of the page, when it has no file chosen.
std::optional<MadeFile> makeFile(QQuickWidget *view, QQuickItem *page, const QString &paneName = QString());
// Chooses the file again with a click on its entry in the pane's list, as after a restart;
// false when the pane does not list it.
bool chooseFile(QQuickWidget *view, QQuickItem *page, const MadeFile &made);

// What a simulated device holds for a control of the page beside what the page shows for it,
// both as the same number (a stage counted from 0, a rate in Hz, a list's entry, a colour
// channel), for the controls its family's table names; nothing for the others.
struct Held
{
    QVariant page;
    QVariant device;
};
std::optional<Held> held(const SimDevice *device, QQuickItem *page, const QString &key);

// The device's active profile counted from 0, as it holds it; -1 where its table has none.
int heldProfile(const SimDevice *device);

} // namespace RememberWalk
