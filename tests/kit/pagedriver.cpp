#include "tests/kit/pagedriver.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

namespace PageDriver {

QObject *findDeep(QObject *object, const QString &name)
{
    if (!object)
        return nullptr;
    if (object->objectName() == name)
        return object;
    for (QObject *child : object->children()) {
        if (QObject *found = findDeep(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != object) {
                if (QObject *found = findDeep(child, name))
                    return found;
            }
        }
    }
    return nullptr;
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

} // namespace PageDriver
