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
};

// The findings of one page in view, each "<kind>: <item path> ... [page, language]"; a key cap
// of a keyboard picture whose legend does not fit is one.
// `window` is the window's rectangle in scene coordinates; `words` the texts no user should
// meet (object names, hint keys).
QStringList look(QQuickItem *page, const QRectF &window, const QSet<QString> &words, const Place &place);

// Every object name at or below the object, the items views and repeaters made included.
QSet<QString> objectNames(QObject *root);

// A readable path of an item: object names or types up to the root, with its text.
QString path(QQuickItem *item);

} // namespace PageWalk
