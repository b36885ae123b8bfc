#include "tests/kit/pagewalk.h"

#include "framework/macro.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJSValue>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace PageWalk {

namespace {

QString typeName(const QObject *object);

// What a user works with or reads; everything else only holds or decorates them. The Plain
// components are the light pages' controls.
bool isControl(const QQuickItem *item)
{
    if (typeName(item).startsWith(QLatin1String("Plain")))
        return true;
    for (const char *type : {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider", "QQuickRangeSlider",
                             "QQuickSpinBox", "QQuickTextInput", "QQuickTextEdit", "QQuickDial", "QQuickProgressBar",
                             "QQuickTumbler", "QQuickText"}) {
        if (item->inherits(type))
            return true;
    }
    return false;
}

QString typeName(const QObject *object)
{
    QString name = QLatin1String(object->metaObject()->className());
    const qsizetype cut = name.indexOf(QLatin1String("_QML"));
    if (cut > 0)
        name.truncate(cut);
    if (name.startsWith(QLatin1String("QQuick")))
        name.remove(0, 6);
    return name;
}

// The words a user reads on the control.
QString shownText(const QQuickItem *item)
{
    if (item->inherits("QQuickComboBox") || typeName(item) == QLatin1String("PlainComboBox"))
        return item->property("displayText").toString();
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return QString();
    return item->property("text").toString();
}

// Why a shown text is no figure or label a user can read: a number the page failed to make,
// a script value shown as it is, or a placeholder where a label belongs. Empty when it reads.
QString unreadable(const QString &text)
{
    static const QRegularExpression failed(QStringLiteral("\\b(NaN|undefined)\\b"));
    static const QRegularExpression placeholder(
        QStringLiteral("\\b(count|figure|value|label|entry|item) [A-Z]$|\\bTODO\\b|lorem ipsum|\\?\\?\\?|^Label$|^Text$"),
        QRegularExpression::CaseInsensitiveOption);
    if (failed.match(text).hasMatch())
        return QStringLiteral("no figure");
    if (placeholder.match(text.trimmed()).hasMatch())
        return QStringLiteral("placeholder label");
    return QString();
}

// A text cut short whose whole words show on pointing at it: its tool tip holds them.
bool wholeOnPointing(const QQuickItem *item, const QString &words)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickToolTipAttached") && child->property("text").toString().contains(words.trimmed()))
            return true;
    }
    return false;
}

// The text item a control shows its words in when that text elides them; null when it does not.
QQuickItem *elidingContent(const QQuickItem *control)
{
    auto *content = control->property("contentItem").value<QQuickItem *>();
    return content && content->inherits("QQuickText") && content->property("elide").toInt() != Qt::ElideNone ? content : nullptr;
}

// A text's painted area; a control's whole rectangle.
QRectF sceneRect(QQuickItem *item)
{
    const QRectF local = item->inherits("QQuickText") ? item->boundingRect()
                                                      : QRectF(0, 0, item->width(), item->height());
    return item->mapRectToScene(local);
}

// Which way the content an item lies in scrolls; it may reach out of its room only that way.
struct Scrolls
{
    bool across = false;
    bool down = false;
};

bool reaches(const QRectF &area, const QRectF &r, Scrolls scrolls)
{
    return (!scrolls.across && (r.left() < area.left() - 1 || r.right() > area.right() + 1))
           || (!scrolls.down && (r.top() < area.top() - 1 || r.bottom() > area.bottom() + 1));
}

QString where(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width())).arg(qRound(r.height()));
}

struct Box
{
    QQuickItem *item;
    QRectF rect;
    const QQuickItem *scroller; // the scrolling content it moves with, or null
};

struct Walk
{
    const QSet<QString> &words;
    QString suffix;
    QStringList found;
    QList<Box> boxes;

    void add(const QString &kind, QQuickItem *item, const QString &detail)
    {
        found << QStringLiteral("%1: %2 %3 %4").arg(kind, path(item), detail, suffix);
    }

    void visit(QQuickItem *item, QRectF area, const QQuickItem *scroller, Scrolls scrolls = {})
    {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        const bool control = isControl(item);
        const bool text = item->inherits("QQuickText");
        const QString words = control ? shownText(item) : QString();
        if (text && words.trimmed().isEmpty() && item->width() > 0) {
            add(QStringLiteral("empty label"), item, where(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))));
            return;
        }
        if (!words.isEmpty() && this->words.contains(words.trimmed()))
            add(QStringLiteral("name for a text"), item, QString());
        if (const QString why = unreadable(words); !why.isEmpty())
            add(why, item, QString());

        if (text && item->property("truncated").toBool() && !wholeOnPointing(item, words))
            add(QStringLiteral("elided"), item, QString());
        // Markup read out of a text: a user's "<b>" shows as bold, and a "<" may hide the rest.
        if (text && item->property("textFormat").toInt() != Qt::PlainText && words.contains(QLatin1Char('<'))
            && Qt::mightBeRichText(words))
            add(QStringLiteral("markup"), item, QString());
        // A control whose words need more room than it gives them: the words are cut or run out.
        if (control && !text && item->inherits("QQuickControl")) {
            const qreal needs = item->property("implicitContentWidth").toReal();
            const qreal room = item->property("availableWidth").toReal();
            // Words the control elides are cut only where pointing at it does not show them whole.
            QQuickItem *eliding = elidingContent(item);
            if (eliding && eliding->property("truncated").toBool()) {
                if (!wholeOnPointing(item, words) && !wholeOnPointing(eliding, words))
                    add(QStringLiteral("elided"), item, QString());
            } else if (!eliding && !words.isEmpty() && room > 0 && needs > room + 1) {
                add(QStringLiteral("cut"), item, QStringLiteral("needs %1, has %2").arg(qRound(needs)).arg(qRound(room)));
            }
        }

        const QRectF r = sceneRect(item);
        const bool sized = r.width() > 0 && r.height() > 0;
        if (sized && (control || item->inherits("QQuickFlickable")) && reaches(area, r, scrolls)) {
            add(QStringLiteral("outside"), item, QStringLiteral("at %1, room %2").arg(where(r), where(area)));
            return;
        }
        if (sized && (control || item->inherits("QQuickFlickable")))
            boxes << Box{item, r, scroller};
        // What a user sees in the page's height: a list's box stands whole, a plain flickable
        // only by what it holds.
        // A picture (a device's, an image) is seen whole too.
        const bool picture = typeName(item).endsWith(QLatin1String("Picture")) || item->inherits("QQuickImage")
                             || (item->inherits("QQuickMouseArea") && item->parentItem() && item->parentItem()->inherits("QQuickRectangle"));
        if (sized && (control || picture || item->inherits("QQuickItemView")))
            seen << (r & area);
        if (control)
            return;
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const bool flickable = item->inherits("QQuickFlickable");
        if (item->clip() || flickable)
            area &= own;
        QQuickItem *content = flickable ? item->property("contentItem").value<QQuickItem *>() : nullptr;
        // A flickable's content scrolls only the ways it is larger than the flickable.
        Scrolls inner = scrolls;
        if (flickable && item->property("interactive").toBool()) {
            inner.across = inner.across || item->property("contentWidth").toReal() > item->width() + 1;
            inner.down = inner.down || item->property("contentHeight").toReal() > item->height() + 1;
        }
        for (QQuickItem *child : item->childItems())
            visit(child, area, child == content ? child : scroller, child == content ? inner : scrolls);
    }

    QList<QRectF> seen;

    // An empty band across the page between what it shows, taller than its tallest line of
    // controls: the page lost its layout there.
    void gaps(QQuickItem *page)
    {
        qreal tallest = 40;
        QList<std::pair<qreal, qreal>> spans;
        for (const QRectF &r : std::as_const(seen)) {
            if (r.height() <= 0)
                continue;
            spans.append({r.top(), r.bottom()});
            if (r.height() < 60)
                tallest = qMax(tallest, r.height());
        }
        std::sort(spans.begin(), spans.end());
        qreal reached = spans.isEmpty() ? 0 : spans.first().second;
        for (const auto &[top, bottom] : std::as_const(spans)) {
            if (top - reached > tallest)
                found << QStringLiteral("gap: %1 from %2 to %3 %4").arg(path(page)).arg(qRound(reached)).arg(qRound(top)).arg(suffix);
            reached = qMax(reached, bottom);
        }
    }

    void overlaps()
    {
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes.at(i);
                const Box &b = boxes.at(j);
                // A scrolling list and what it holds, or contents that move against each other.
                if (a.scroller != b.scroller || a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                    continue;
                const QRectF common = a.rect & b.rect;
                if (common.width() > 2 && common.height() > 2)
                    found << QStringLiteral("overlap: %1 and %2 at %3 %4").arg(path(a.item), path(b.item), where(common), suffix);
            }
        }
    }
};

// A key cap whose legend does not fit: the user reads "Scroll…" for a key. Caps are the texts
// of the keys a keyboard picture draws ("key<index>").
void findElidedCaps(QQuickItem *item, Walk &walk)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    QQuickItem *key = item->parentItem();
    static const QRegularExpression capOf(QStringLiteral("^key\\d+$"));
    if (item->inherits("QQuickText") && key && capOf.match(key->objectName()).hasMatch()
        && item->property("truncated").toBool())
        walk.add(QStringLiteral("elided cap"), item, QStringLiteral("of \"%1\"").arg(item->property("text").toString()));
    for (QQuickItem *child : item->childItems())
        findElidedCaps(child, walk);
}

} // namespace

QStringList look(QQuickItem *page, const QRectF &window, const QSet<QString> &words, const Place &place)
{
    Walk walk{words, QStringLiteral("[%1, %2]").arg(place.page, place.language), {}, {}, {}};
    if (!page)
        return {QStringLiteral("no page ") + walk.suffix};
    const QRectF area = window & page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
    walk.visit(page, area, nullptr);
    walk.overlaps();
    findElidedCaps(page, walk);
    if (place.gaps)
        walk.gaps(page);
    return walk.found;
}

QString longFileName(int length)
{
    static const QString words = QStringLiteral("A long macro name a user typed in words to tell it from the others ");
    QString name;
    while (name.size() < length)
        name += words;
    name.truncate(length);
    return name.trimmed();
}

namespace {

// An empty sound: a wave header with no samples.
QByteArray emptyWave()
{
    QByteArray wave;
    const auto put32 = [&wave](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [&wave](quint16 v) {
        wave.append(char(v & 0xff));
        wave.append(char(v >> 8));
    };
    wave.append("RIFF");
    put32(36);
    wave.append("WAVEfmt ");
    put32(16);
    put16(1); // plain samples
    put16(1); // one channel
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wave.append("data");
    put32(0);
    return wave;
}

void collectPanes(QObject *object, QList<QObject *> &panes, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    const QString type = typeName(object);
    if (type == QLatin1String("FilePane")) {
        panes << object;
        return; // its browser is its own
    }
    if (type == QLatin1String("FileBrowser"))
        panes << object;
    for (QObject *child : object->children())
        collectPanes(child, panes, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collectPanes(child, panes, seen);
    }
}

} // namespace

QStringList chooseLongNames(QObject *root, const QString &place)
{
    QStringList found;
    QList<QObject *> panes;
    QSet<QObject *> seen;
    collectPanes(root, panes, seen);
    for (QObject *pane : std::as_const(panes)) {
        const bool filePane = typeName(pane) == QLatin1String("FilePane");
        const QString name = pane->objectName().isEmpty() ? pane->property("paneName").toString() : pane->objectName();
        const QString folder = pane->property("folder").toString();
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            found << QStringLiteral("no folder: %1 [%2]").arg(name, place);
            continue;
        }
        const QStringList filters = pane->property("nameFilters").toStringList();
        QString extension = filters.value(0).section(QLatin1Char('*'), -1);
        if (extension == QLatin1String(".*"))
            extension.clear();
        const QString file = longFileName() + extension;
        QFile made(QDir(folder).filePath(file));
        if (!made.exists()) {
            // A macro holds a key a device can play: a key refuses a file of pauses only.
            const QByteArray content =
                extension.compare(QLatin1String(".wav"), Qt::CaseInsensitive) == 0 ? emptyWave()
                : extension.compare(QLatin1String(".ahk"), Qt::CaseInsensitive) == 0
                    ? Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {a up}")})
                    : QByteArray();
            if (!made.open(QIODevice::WriteOnly) || made.write(content) != content.size()) {
                found << QStringLiteral("not written: %1 %2 [%3]").arg(name, made.fileName(), place);
                continue;
            }
            made.close();
        }
        QMetaObject::invokeMethod(pane, "refresh");
        const bool showsExtension = pane->property("showFileExtension").toBool();
        const QString shown = showsExtension ? file : longFileName();
        QVariant files = pane->property("files");
        if (files.canConvert<QJSValue>())
            files = files.value<QJSValue>().toVariant();
        if (!files.toStringList().contains(shown)) {
            found << QStringLiteral("not listed: %1 \"%2\" [%3]").arg(name, shown, place);
            continue;
        }
        if (filePane) {
            QMetaObject::invokeMethod(pane, "choose", Q_ARG(QVariant, shown));
        } else {
            pane->setProperty("currentFile", shown);
            QMetaObject::invokeMethod(pane, "fileActivated", Q_ARG(QString, folder), Q_ARG(QString, shown));
        }
    }
    return found;
}

QSet<QString> objectNames(QObject *root)
{
    QSet<QString> names;
    if (!root)
        return names;
    if (!root->objectName().isEmpty())
        names.insert(root->objectName());
    for (QObject *child : root->children())
        names.unite(objectNames(child));
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != root)
                names.unite(objectNames(child));
        }
    }
    return names;
}

QString path(QQuickItem *item)
{
    QStringList parts;
    const QString text = shownText(item).left(40);
    parts << (item->objectName().isEmpty() ? typeName(item) : item->objectName())
                 + (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            parts.prepend(up->objectName());
    }
    return parts.join(QLatin1Char('/'));
}

QString typeOf(const QObject *object)
{
    return typeName(object);
}

} // namespace PageWalk
