#include "tests/kit/pagedriver.h"

#include "tests/kit/screenshot.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QImage>
#include <QQuickWidget>
#include <QTest>

namespace PageDriver {

namespace {

QObject *search(QObject *object, const QString &name)
{
    if (!object)
        return nullptr;
    if (object->objectName() == name)
        return object;
    for (QObject *child : object->children()) {
        if (QObject *found = search(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != object) {
                if (QObject *found = search(child, name))
                    return found;
            }
        }
    }
    return nullptr;
}

// A page made at its first showing (packs/common/LazyPage.qml).
bool isLazyPage(const QObject *object)
{
    return QLatin1String(object->metaObject()->className()).startsWith(QLatin1String("LazyPage_"));
}

} // namespace

QObject *findDeep(QObject *object, const QString &name)
{
    if (QObject *found = search(object, name))
        return found;
    // A page not shown yet is made, as showing it would make it.
    return makePages(object) ? search(object, name) : nullptr;
}

QObject *pageOf(QObject *page)
{
    if (!page || !isLazyPage(page))
        return page;
    page->setProperty("active", true);
    return page->property("item").value<QObject *>();
}

bool makePages(QObject *object)
{
    if (!object)
        return false;
    bool made = false;
    QList<QObject *> all = object->findChildren<QObject *>();
    all.prepend(object);
    for (QObject *o : std::as_const(all)) {
        if (isLazyPage(o) && !o->property("active").toBool()) {
            o->setProperty("active", true);
            made = true;
        }
    }
    // A page made may hold another.
    if (made)
        makePages(object);
    return made;
}

void click(QObject *object, const char *name)
{
    QVERIFY2(object, name);
    QVERIFY2(QMetaObject::invokeMethod(object, "clicked"), name);
}

void activate(QObject *object, const char *name, int index)
{
    QVERIFY2(object, name);
    object->setProperty("currentIndex", index);
    QVERIFY2(QMetaObject::invokeMethod(object, "activated", Q_ARG(int, index)), name);
}

int indexOfText(QObject *combo, const char *text)
{
    int index = -1;
    if (combo)
        QMetaObject::invokeMethod(combo, "find", Q_RETURN_ARG(int, index), Q_ARG(QString, QLatin1String(text)));
    return index;
}

void clickItem(QQuickWidget *view, QQuickItem *item, const QString &name)
{
    QVERIFY2(item, qPrintable(name));
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
}

QString drawEachTab(QQuickWidget *view, QObject *tabs, const QStringList &pages, const QString &prefix)
{
    if (!view || !tabs)
        return QStringLiteral("no view or no tabs");
    QStringList problems;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        tabs->setProperty("currentIndex", int(i));
        // The page draws on the next frame.
        QTest::qWait(50);
        const QImage shot = view->grabFramebuffer();
        QString problem;
        if (shot.size() != view->size())
            problem = QStringLiteral("picture of %1x%2").arg(shot.width()).arg(shot.height());
        else if (const QString blank = Screenshot::whyBlank(shot); !blank.isEmpty())
            problem = blank;
        else if (!Screenshot::keep(shot, QStringLiteral("%1-%2.png").arg(prefix, pages.at(i))))
            problem = QStringLiteral("not kept");
        if (!problem.isEmpty())
            problems << pages.at(i) + QStringLiteral(": ") + problem;
    }
    return problems.join(QStringLiteral("; "));
}

QObject *takenBy(QObject *page, const QString &key)
{
    static const QList<std::pair<QRegularExpression, QStringList>> buttons = {
        {QRegularExpression(QStringLiteral("(^|/)slider(Led)?(Red|Green|Blue)$")),
         {QStringLiteral("btnApplyLedColor"), QStringLiteral("btnApplyLedColour"), QStringLiteral("btnApplyColour")}},
        {QRegularExpression(QStringLiteral("(^|/)(cbFunction|cbMacroMode|sbRepeat|tfArgument|tfKeyboardKeys)$")),
         {QStringLiteral("btnAssign")}},
    };
    for (const auto &[control, names] : buttons) {
        if (!control.match(key).hasMatch())
            continue;
        for (const QString &name : names) {
            if (QObject *button = findDeep(page, name))
                return button;
        }
    }
    return nullptr;
}

} // namespace PageDriver
