#include "framework/qmlview.h"

#include "framework/inputhold.h"
#include "framework/invokebyname.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QSGRendererInterface>

#include <utility>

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
    setFocusPolicy(Qt::StrongFocus);
}

QmlView::QmlView(QQmlEngine *engine, QWidget *parent)
    : QQuickWidget(engine, parent), ownContext(new QQmlContext(engine->rootContext(), this))
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setFocusPolicy(Qt::StrongFocus);
}

void QmlView::showEvent(QShowEvent *event)
{
    QQuickWidget::showEvent(event);
    // After the show is done: a page shown again keeps the control it had.
    QTimer::singleShot(0, this, [this] { focusFirstControl(); });
}

void QmlView::focusFirstControl(bool takeKeys)
{
    if (!isVisible())
        return;
    QWidget *holder = window()->focusWidget();
    if (takeKeys || !holder || holder == window() || !holder->isVisible())
        setFocus(Qt::ActiveWindowFocusReason);
    if (takeKeys && !window()->isActiveWindow())
        window()->activateWindow();
    QQuickItem *root = rootObject();
    QQuickItem *focused = quickWindow()->activeFocusItem();
    if (!root || (focused && focused != quickWindow()->contentItem() && focused != root))
        return;
    QQuickItem *first = root->nextItemInFocusChain(true);
    if (first && first != root)
        first->forceActiveFocus(Qt::TabFocusReason);
}

QQmlEngine *QmlView::sharedEngine()
{
    // Goes with the application, after every window.
    static QPointer<QQmlEngine> shared;
    if (!shared) {
        shared = new QQmlEngine(QCoreApplication::instance());
        // Driven by the view that makes a page (load), in steps.
        auto *incubation = new QQmlIncubationController;
        shared->setIncubationController(incubation);
        QObject::connect(shared, &QObject::destroyed, [incubation] { delete incubation; });
    }
    return shared;
}

namespace {

// What the shared engine compiled the pages below one folder of the packs from (the pack's
// bytes), and how many views show one of them now.
struct PackPages
{
    QByteArray digest;
    int shown = 0;
};

struct SharedPages
{
    QPointer<QQmlEngine> engine;
    QHash<QString, PackPages> folders;
};

SharedPages &sharedPages()
{
    static SharedPages pages;
    return pages;
}

QByteArray packDigest(const QString &packFile)
{
    QFile file(packFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

QmlView *QmlView::forPack(const QString &packFolder, const QString &packFile, QWidget *parent)
{
    SharedPages &pages = sharedPages();
    if (pages.engine != sharedEngine()) {
        pages.engine = sharedEngine();
        pages.folders.clear();
    }
    const QByteArray digest = packDigest(packFile);
    if (pages.folders.contains(packFolder) && pages.folders.value(packFolder).digest != digest) {
        int shown = 0;
        for (const PackPages &folder : std::as_const(pages.folders))
            shown += folder.shown;
        // The engine keeps the scripts and folders it read as well: it is made anew, unless a
        // page still shows on it.
        if (shown > 0)
            return new QmlView(parent);
        delete pages.engine.data();
        pages.engine = sharedEngine();
        pages.folders.clear();
    }
    QQmlEngine *engine = pages.engine;
    PackPages &folder = pages.folders[packFolder];
    folder.digest = digest;
    ++folder.shown;
    auto *view = new QmlView(engine, parent);
    connect(view, &QObject::destroyed, engine, [engine, packFolder] {
        SharedPages &now = sharedPages();
        if (now.engine == engine)
            --now.folders[packFolder].shown;
    });
    return view;
}

QQmlContext *QmlView::pageContext() const
{
    return ownContext ? ownContext : rootContext();
}

bool QmlView::load(const QUrl &source, const QString &contextName, QObject *published)
{
    if (ownContext) {
        // What setSource does, but made in the page's own context.
        auto *component = compile(source);
        QObject *page = component->isReady() ? create(component) : nullptr;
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
    // Given anew only when it differs: every binding that reads it would be read again.
    if (!contextName.isEmpty() && pageContext()->contextProperty(contextName) != QVariant::fromValue(published))
        pageContext()->setContextProperty(contextName, published);
    if (status() == QQuickWidget::Error || !rootObject()) {
        const QList<QQmlError> list = errors();
        for (const QQmlError &e : list)
            qCWarning(lcQml) << e.toString();
        return false;
    }
    return true;
}

QQmlComponent *QmlView::compile(const QUrl &source)
{
    if (!HidPacing::answers())
        return new QQmlComponent(engine(), source, QQmlComponent::PreferSynchronous, this);
    // The engine's loader thread reads and compiles the page and what it uses; the windows
    // answer meanwhile, this one taking no input.
    auto *component = new QQmlComponent(engine(), source, QQmlComponent::Asynchronous, this);
    const InputHold hold(window());
    while (component->isLoading())
        HidWrites::instance()->waitAnswering(2);
    return component;
}

QObject *QmlView::create(QQmlComponent *component)
{
    QQmlIncubationController *steps = engine()->incubationController();
    if (!steps || !HidPacing::answers())
        return component->create(ownContext);
    // Made a few milliseconds at a time with the event loop run in between, as a device's pause
    // runs it: the other windows answer while a page of a thousand objects is made. Meanwhile
    // the window it goes into takes no input, and what would let go of it waits (the loop runs
    // as in a change: HidWrites::answering).
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component->create(incubator, ownContext);
    incubateInSteps([&] { return incubator.isLoading(); });
    if (!incubator.isReady()) {
        const QList<QQmlError> list = incubator.errors();
        for (const QQmlError &e : list)
            qCWarning(lcQml) << e.toString();
        return nullptr;
    }
    return incubator.object();
}

bool QmlView::incubateInSteps(const std::function<bool()> &loading)
{
    QQmlIncubationController *steps = engine()->incubationController();
    if (!steps)
        return false;
    const InputHold hold(window());
    constexpr int StepMs = 8;
    while (loading()) {
        steps->incubateFor(StepMs);
        if (!loading())
            break;
        // Nothing to make yet: the page is still being compiled on the loader thread.
        HidWrites::instance()->waitAnswering(steps->incubatingObjectCount() > 0 ? 0 : 2);
    }
    return true;
}

bool QmlView::makeLoaded(const QString &loaderName, const char *activeProperty)
{
    const QPointer<QObject> loader = findObject(loaderName);
    if (!loader)
        return false;
    if (HidPacing::answers()) {
        if (!engine()->incubationController()) {
            // The engine reads the controller as it goes: it goes with the engine.
            auto *incubation = new QQmlIncubationController;
            engine()->setIncubationController(incubation);
            connect(engine(), &QObject::destroyed, [incubation] { delete incubation; });
        }
        loader->setProperty("asynchronous", true);
    }
    loader->setProperty(activeProperty, true);
    // Loader.status: Loading is 2.
    constexpr int Loading = 2;
    incubateInSteps([&loader] { return loader && loader->property("status").toInt() == Loading; });
    if (!loader)
        return false;
    loader->setProperty("asynchronous", false);
    return loader->property("item").value<QObject *>() != nullptr;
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
