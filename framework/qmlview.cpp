#include "framework/qmlview.h"

#include "framework/inputhold.h"
#include "framework/invokebyname.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QQuickPaintedItem>
#include <QKeyEvent>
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

namespace {
// A frame of the highlight colour, thick enough to be seen on every kind of control whatever
// its own style draws (some draw their focus faintly or not at all).
// One side of the frame: a painted item holds an image of its size, so the frame is four thin
// sides, not one item as large as the control it goes round.
class ViewFocusSide : public QQuickPaintedItem
{
public:
    explicit ViewFocusSide(QQuickItem *frame) : QQuickPaintedItem(frame) {}
    void paint(QPainter *painter) override
    {
        painter->fillRect(boundingRect(), QGuiApplication::palette().color(QPalette::Highlight));
    }
};

class ViewFocusFrame : public QQuickItem
{
public:
    static constexpr qreal Width = 2;
    static constexpr qreal Gap = 1;

    explicit ViewFocusFrame(QQuickItem *over) : QQuickItem(over)
    {
        setObjectName(QStringLiteral("focusFrame"));
        setZ(1e6);
        setVisible(false);
        for (ViewFocusSide *&side : sides)
            side = new ViewFocusSide(this);
    }

protected:
    void geometryChange(const QRectF &now, const QRectF &before) override
    {
        QQuickItem::geometryChange(now, before);
        const qreal w = now.width();
        const qreal h = now.height();
        const QRectF places[] = {{0, 0, w, Width}, {0, h - Width, w, Width}, {0, 0, Width, h}, {w - Width, 0, Width, h}};
        for (int i = 0; i < 4; ++i) {
            sides[i]->setPosition(places[i].topLeft());
            sides[i]->setSize(places[i].size());
            sides[i]->update();
        }
    }

private:
    ViewFocusSide *sides[4] = {};
};

// What the frame goes round for the item with the keys: the control an inner field or view
// belongs to (a spin box's number, a scrolled text), or what the item names (a tab bar its
// shown tab).
QQuickItem *framedFor(QQuickItem *item)
{
    if (auto *named = item->property("focusFrame").value<QQuickItem *>())
        return named;
    QQuickItem *up = item->parentItem();
    for (int i = 0; i < 3 && up; ++i, up = up->parentItem()) {
        if (up->inherits("QQuickSpinBox") || up->inherits("QQuickComboBox") || up->inherits("QQuickScrollView"))
            return up;
    }
    return item;
}
} // namespace

QmlView::QmlView(QWidget *parent) : QQuickWidget(parent)
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setFocusPolicy(Qt::StrongFocus);
    frame = new ViewFocusFrame(quickWindow()->contentItem());
    connect(quickWindow(), &QQuickWindow::activeFocusItemChanged, this, &QmlView::followFocus);
}

QmlView::QmlView(QQmlEngine *engine, QWidget *parent)
    : QQuickWidget(engine, parent), ownContext(new QQmlContext(engine->rootContext(), this))
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setFocusPolicy(Qt::StrongFocus);
    frame = new ViewFocusFrame(quickWindow()->contentItem());
    connect(quickWindow(), &QQuickWindow::activeFocusItemChanged, this, &QmlView::followFocus);
}

QmlView::~QmlView()
{
    // The page's items go after this object's members, telling of focus and places as they go.
    disconnect(quickWindow(), nullptr, this, nullptr);
    for (const QMetaObject::Connection &c : std::as_const(framedWatch))
        disconnect(c);
}

void QmlView::focusInEvent(QFocusEvent *event)
{
    QQuickWidget::focusInEvent(event);
    placeFrame();
}

void QmlView::focusOutEvent(QFocusEvent *event)
{
    QQuickWidget::focusOutEvent(event);
    placeFrame();
}

void QmlView::followFocus()
{
    for (const QMetaObject::Connection &c : std::as_const(framedWatch))
        disconnect(c);
    framedWatch.clear();
    QQuickItem *item = quickWindow()->activeFocusItem();
    framed = nullptr;
    if (item && item != quickWindow()->contentItem() && item != rootObject()) {
        framed = framedFor(item);
        // A page that names what it frames tells when that changes.
        const QMetaObject *meta = item->metaObject();
        const int named = meta->indexOfProperty("focusFrame");
        if (named >= 0 && meta->property(named).hasNotifySignal())
            framedWatch.append(connect(item, meta->property(named).notifySignal(), this,
                                       metaObject()->method(metaObject()->indexOfSlot("followFocus()"))));
        // It moves with every item it lies in (a scrolled list moves the list's content).
        for (QQuickItem *up = framed; up && up != quickWindow()->contentItem(); up = up->parentItem())
            watchFramed(up);
    }
    placeFrame();
}

void QmlView::watchFramed(QQuickItem *item)
{
    for (auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                         &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
        framedWatch.append(connect(item, changed, this, &QmlView::placeFrame));
    framedWatch.append(connect(item, &QQuickItem::parentChanged, this, &QmlView::followFocus));
}

void QmlView::placeFrame()
{
    QQuickItem *over = quickWindow()->contentItem();
    QQuickItem *item = framed;
    if (!item || !hasFocus() || !item->isVisible() || item->width() <= 0 || item->height() <= 0) {
        frame->setVisible(false);
        return;
    }
    const qreal out = ViewFocusFrame::Width + ViewFocusFrame::Gap;
    QRectF rect = item->mapRectToItem(over, item->boundingRect()).adjusted(-out, -out, out, out);
    // Where a clipping view cuts the control off, the frame is cut off with it.
    for (QQuickItem *up = item->parentItem(); up && up != over; up = up->parentItem()) {
        if (up->clip())
            rect &= up->mapRectToItem(over, up->boundingRect()).adjusted(-out, -out, out, out);
    }
    rect &= QRectF(0, 0, width(), height());
    if (rect.isEmpty()) {
        frame->setVisible(false);
        return;
    }
    frame->setPosition(rect.topLeft());
    frame->setSize(rect.size());
    frame->setVisible(true);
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

namespace {
bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A button, check box, radio button, tab or list row of the control library.
bool isLibraryButton(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton");
}

// Whatever a press can act on, the library's and the packs' own alike.
bool isAnyButton(const QQuickItem *item)
{
    return item && item->metaObject()->indexOfSignal("clicked()") >= 0;
}
} // namespace

bool QmlView::keptFromFocusedButton(const QKeyEvent &event) const
{
    if (!keptFromButtons || (event.key() != Qt::Key_Space && !isEnterKey(&event)))
        return false;
    return isAnyButton(quickWindow()->activeFocusItem()) && keptFromButtons(event);
}

void QmlView::keyPressEvent(QKeyEvent *event)
{
    if (keptFromFocusedButton(*event)) {
        event->accept();
        return;
    }
    if (!isEnterKey(event)) {
        QQuickWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        enterAsSpace = false;
    QQuickItem *focused = quickWindow()->activeFocusItem();
    // Offered as itself first: a page's own handler, a list or a text area keeps it.
    QQuickWidget::keyPressEvent(event);
    if (event->isAccepted() || !isLibraryButton(focused) || quickWindow()->activeFocusItem() != focused)
        return;
    event->accept();
    // A held Enter presses once, as a held Space does on the page's own buttons.
    if (event->isAutoRepeat())
        return;
    enterAsSpace = true;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, event->modifiers(), QStringLiteral(" "));
    QQuickWidget::keyPressEvent(&space);
}

void QmlView::keyReleaseEvent(QKeyEvent *event)
{
    if (keptFromFocusedButton(*event)) {
        event->accept();
        return;
    }
    if (!enterAsSpace || !isEnterKey(event)) {
        QQuickWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    enterAsSpace = false;
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, event->modifiers(), QStringLiteral(" "));
    QQuickWidget::keyReleaseEvent(&space);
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
