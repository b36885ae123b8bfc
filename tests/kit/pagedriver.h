#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWidget;

// Drives a QML page as a user would, through the objects it names.
namespace PageDriver {

// The object of that name at or below the given one. Items a Repeater made have no QObject
// parent, so the visual children are looked through too.
QObject *findDeep(QObject *object, const QString &name);
// Makes every page at or below the object that is made at its first showing (LazyPage), as
// showing each would: false when there was none left to make.
bool makePages(QObject *object);
// The page itself, with its own properties: of a page made at its first showing, the item it
// made (made now if it was not).
QObject *pageOf(QObject *page);

// What a button's or a list's handlers see when the user clicks or picks; a missing object
// (null) or member fails the test with its name.
void click(QObject *object, const char *name);
void activate(QObject *object, const char *name, int index);
// The index of a text in a combo box's list; -1 when it is not there.
int indexOfText(QObject *combo, const char *text);
// A mouse click on the middle of the item, as the user makes it.
void clickItem(QQuickWidget *view, QQuickItem *item, const QString &name);

// The same on a window rig: anything with find(const char *) and view().
template <class Rig>
void click(Rig &w, const char *name)
{
    click(w.find(name), name);
}

template <class Rig>
void activate(Rig &w, const char *name, int index)
{
    activate(w.find(name), name, index);
}

template <class Rig>
int indexOfText(Rig &w, const char *combo, const char *text)
{
    return indexOfText(w.find(combo), text);
}

template <class Rig>
void showTab(Rig &w, int index)
{
    w.find("tabs")->setProperty("currentIndex", index);
}

// Shows each tab of "tabs" in turn and takes a picture of the view, kept as
// "<prefix>-<page>.png" (Screenshot::keep); pages name the tabs in order. What went wrong, page
// by page: a picture of another size than the view's, a blank one, one that was not kept;
// empty when every page drew.
QString drawEachTab(QQuickWidget *view, QObject *tabs, const QStringList &pages, const QString &prefix);

// The button of the page that takes a control's change, for controls whose change only counts
// once it is pressed: the colour's sliders and the page's Apply (each family names its own), a
// key's function and Assign. Null for the others.
QObject *takenBy(QObject *page, const QString &key);

} // namespace PageDriver
