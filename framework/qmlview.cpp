#include "framework/qmlview.h"

#include "framework/invokebyname.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

Q_LOGGING_CATEGORY(lcQml, "kelm.qml")

void QmlView::chooseRenderer()
{
    // The pages are plain forms. Drawn through OpenGL they pull in a driver (on a machine without
    // one, a software rasteriser of over 60 MB) that stays resident for as long as the tray
    // program runs, long after its windows closed.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QmlView::QmlView(QWidget *parent) : QQuickWidget(parent)
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
}

QmlView::QmlView(QQmlEngine *engine, QWidget *parent)
    : QQuickWidget(engine, parent), ownContext(new QQmlContext(engine->rootContext(), this))
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
}

QQmlEngine *QmlView::sharedEngine()
{
    // Goes with the application, after every window.
    static QPointer<QQmlEngine> shared;
    if (!shared)
        shared = new QQmlEngine(QCoreApplication::instance());
    return shared;
}

QQmlContext *QmlView::pageContext() const
{
    return ownContext ? ownContext : rootContext();
}

bool QmlView::load(const QUrl &source, const QString &contextName, QObject *published)
{
    if (ownContext) {
        // What setSource does, but made in the page's own context.
        auto *component = new QQmlComponent(engine(), source, QQmlComponent::PreferSynchronous, this);
        QObject *page = component->isReady() ? component->create(ownContext) : nullptr;
        if (page) {
            setContent(source, component, page);
        } else {
            const QList<QQmlError> list = component->errors();
            for (const QQmlError &e : list)
                qCWarning(lcQml) << e.toString();
            delete component;
            return false;
        }
    } else {
        setSource(source);
    }
    if (!contextName.isEmpty())
        pageContext()->setContextProperty(contextName, published);
    if (status() == QQuickWidget::Error || !rootObject()) {
        const QList<QQmlError> list = errors();
        for (const QQmlError &e : list)
            qCWarning(lcQml) << e.toString();
        return false;
    }
    return true;
}

QObject *QmlView::findObject(const QString &name) const
{
    QObject *root = rootObject();
    if (!root)
        return nullptr;
    if (name.isEmpty() || root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

QVariant QmlView::call(const QString &objectName, const char *function, const QVariantList &args, bool *called)
{
    QVariant result;
    QObject *object = findObject(objectName);
    const bool ok = object && invokeByName(object, function, args, &result);
    if (!ok)
        qCDebug(lcQml) << "skipped" << objectName << function;
    if (called)
        *called = ok;
    return ok ? result : QVariant();
}

bool QmlView::setObjectProperty(const QString &objectName, const char *property, const QVariant &value)
{
    QObject *object = findObject(objectName);
    if (!object)
        return false;
    return object->setProperty(property, value);
}

QVariant QmlView::objectProperty(const QString &objectName, const char *property) const
{
    QObject *object = findObject(objectName);
    return object ? object->property(property) : QVariant();
}
