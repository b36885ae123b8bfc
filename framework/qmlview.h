#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <utility>

class QKeyEvent;

// The view every window hosts its QML page in. The page is loaded first and the window is
// published to it afterwards, so pages tolerate their context name being undefined at first.
// QML objects are reached by object name among the root's descendants; a call or property on a
// name that does not exist is skipped.
class QmlView : public QQuickWidget
{
    Q_OBJECT
public:
    explicit QmlView(QWidget *parent = nullptr);
    // A view whose page engine makes (the caller keeps the engine) in a context of its own, so
    // that what is published to this page reaches no other page of the engine.
    QmlView(QQmlEngine *engine, QWidget *parent);
    ~QmlView() override;

    // The engine the device windows' pages share, made with the first of them: the Qt Quick
    // modules are imported and the pages compiled once, not again for every window.
    static QQmlEngine *sharedEngine();
    // A view on the shared engine for a page of packFile, whose pages lie below packFolder
    // ("drask"). The engine keeps what it compiled by the page's path: for a pack of other bytes
    // below the same folder (an update, another model's pack with files of the same names) the
    // shared engine is made anew, and while a page still shows on it, the new page gets an
    // engine of its own.
    static QmlView *forPack(const QString &packFolder, const QString &packFile, QWidget *parent);

    // Called once before the first window: the pages are drawn by the processor unless
    // QT_QUICK_BACKEND asks for another renderer.
    static void chooseRenderer();

    // Sets the source, then publishes `published` as contextName (when given). False when the
    // page did not load (its errors are logged).
    bool load(const QUrl &source, const QString &contextName = QString(), QObject *published = nullptr);

    // The context the page is made in, where load publishes its name.
    QQmlContext *pageContext() const;

    // The root object when name is empty or names it, else the descendant of that name.
    QObject *findObject(const QString &name) const;

    // Calls the QML function on the named object with the arguments; returns its result. Sets
    // *called to false (and returns nothing) when the object or function does not exist.
    QVariant call(const QString &objectName, const char *function, const QVariantList &args = {},
                  bool *called = nullptr);
    // Function on the root object.
    QVariant callRoot(const char *function, const QVariantList &args = {}, bool *called = nullptr)
    {
        return call(QString(), function, args, called);
    }

    bool setObjectProperty(const QString &objectName, const char *property, const QVariant &value);
    // Sets the named Loader's property (its "made", which makes it active) to true and returns
    // once its item is made or failed. Where the windows answer while a device waits, the item
    // is made a few milliseconds at a time, as a page is; false when the Loader is not there or
    // its item was not made.
    bool makeLoaded(const QString &loaderName, const char *activeProperty = "made");
    QVariant objectProperty(const QString &objectName, const char *property) const;

    // Gives the keys to the page's first control, unless one of its items has them already;
    // the view takes them from the window's other widgets when takeKeys, else only when none has them.
    void focusFirstControl(bool takeKeys = false);

    // Space and Enter of a key this names (a key the device's own functions take on the
    // computer) press no button of the page.
    void setKeptFromButtons(std::function<bool(const QKeyEvent &)> kept) { keptFromButtons = std::move(kept); }

    // The frame drawn round the control that has the keys (over the page, not in it); hidden
    // while the view has none of them.
    QQuickItem *focusFrame() const { return frame; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A window takes the keys with its page: its first control has them when it is shown.
    void showEvent(QShowEvent *event) override;
    // Enter acts on a control library button as Space does (the library leaves it to Space).
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    // Follows the keys to another control, or the control the page frames for them.
    void followFocus();

private:
    // Puts the frame round the framed control as it now lies, or hides it.
    void placeFrame();
    void watchFramed(QQuickItem *item);
    QQuickItem *frame = nullptr;
    QPointer<QQuickItem> framed;
    QList<QMetaObject::Connection> framedWatch;
    // The page's component, compiled; and its page, in the page's own context.
    QQmlComponent *compile(const QUrl &source);
    QObject *create(QQmlComponent *component);
    // Runs the engine's incubation in short steps, with the event loop run in between, until
    // loading() is false. False when the engine has no way to incubate in steps.
    bool incubateInSteps(const std::function<bool()> &loading);
    // The page's own context on a shared engine; none with an engine of the view's own.
    QQmlContext *ownContext = nullptr;
    // An Enter press given to a button as Space, whose release goes the same way.
    bool enterAsSpace = false;
    std::function<bool(const QKeyEvent &)> keptFromButtons;
    bool keptFromFocusedButton(const QKeyEvent &event) const;
};
