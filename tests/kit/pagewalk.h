#pragma once

#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

class QObject;
class QQuickItem;

// Looks over a page as it stands, the way a user reads it: what lies outside the page or the
// window, which controls cover each other, and which texts are no words for a user.
namespace PageWalk {

struct Place
{
    QString page;     // which page and state was in view
    QString language; // the language the window spoke
    bool gaps = false; // whether empty bands across the page count (a page, not a whole window)
};

// The findings of one page in view, each "<kind>: <item path> ... [page, language]": outside
// its room, overlap, empty label, name for a text, elided, cut (a control's words wider than
// it), markup (a text read as markup), gap (an empty band across the page), a key cap
// whose legend does not fit.
// `window` is the window's rectangle in scene coordinates; `words` the texts no user should
// meet (object names, hint keys).
QStringList look(QQuickItem *page, const QRectF &window, const QSet<QString> &words, const Place &place);

// A file name of the given length with spaces in it, as a user names a file in words.
QString longFileName(int length = 120);

// Gives every file pane at or below the root (a FilePane, or a FileBrowser of its own) a file
// of a long name in the folder it shows and chooses it there, so that its page names it. The
// file is made of the pane's kind (the first of its name filters gives the extension); a macro
// holds a pause, a sound file an empty sound. Returns the findings: a pane that shows no folder or would not
// take the file, "<kind>: <pane> ...".
QStringList chooseLongNames(QObject *root, const QString &place);

// Every object name at or below the object, the items views and repeaters made included.
QSet<QString> objectNames(QObject *root);

// A readable path of an item: object names or types up to the root, with its text.
QString path(QQuickItem *item);

// The item's QML type as a user's page names it ("Slider", "PlainComboBox").
QString typeOf(const QObject *object);

} // namespace PageWalk
