#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Where system-wide shortcuts are grabbed: the desktop (X11 key grabs) unless a test installed
// the scripted one.
class ShortcutBackend : public QObject
{
    Q_OBJECT
public:
    static ShortcutBackend *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(ShortcutBackend *backend);

    // Why the last grab failed.
    enum class Refusal { Accepted, NoDesktop, NoKey, Taken, HeldHere };

    // False when the combination is taken by another program, cannot be parsed or the desktop
    // has no global shortcuts; one key combination per sequence.
    virtual bool grab(const QKeySequence &sequence) = 0;
    virtual void release(const QKeySequence &sequence) = 0;
    Refusal lastRefusal() const { return refusal; }
    // The key a scan code gives without modifiers, for a key the toolkit does not name with
    // them held (Ctrl+Pause gives Break); 0 when unknown.
    virtual int keyOfScanCode(quint32) { return 0; }

signals:
    void activated(const QKeySequence &sequence);

protected:
    using QObject::QObject;
    Refusal refusal = Refusal::Accepted;
};

// A hot-key text tried against the desktop: the text as it is stored and registered, or why
// it cannot be.
struct HotKeyTrial
{
    // Portable text; empty when refused.
    QString key;
    // In the user's words; empty when accepted.
    QString refusal;
    // The desktop would not let it be grabbed (taken by another program, no such key).
    bool refusedByDesktop = false;
    bool accepted() const { return !key.isEmpty(); }
};

// Parses text (portable form, case-insensitive), grabs the combination for a moment and lets it
// go. A combination this program holds already counts as registrable. Every profile hot key is
// tried here before it is stored.
HotKeyTrial tryHotKey(const QString &text);

// One system-wide shortcut.
class GlobalShortcut : public QObject
{
    Q_OBJECT
public:
    explicit GlobalShortcut(QObject *parent = nullptr);
    ~GlobalShortcut() override;

    // An empty sequence unregisters. False when the combination cannot be had; the shortcut
    // is then empty.
    bool setShortcut(const QKeySequence &sequence);
    QKeySequence shortcut() const { return current; }

signals:
    void activated();

private:
    QKeySequence current;
};

// Shortcuts for tests: combinations listed as taken refuse, trigger() presses one.
class ScriptedShortcutBackend : public ShortcutBackend
{
    Q_OBJECT
public:
    using ShortcutBackend::ShortcutBackend;

    bool grab(const QKeySequence &sequence) override;
    void release(const QKeySequence &sequence) override;

    void setTaken(const QList<QKeySequence> &sequences) { taken = sequences; }
    const QList<QKeySequence> &grabbed() const { return held; }
    // Every grab that succeeded, in order.
    const QList<QKeySequence> &grabHistory() const { return history; }
    // Emits activated() when the combination is grabbed; false otherwise.
    bool trigger(const QKeySequence &sequence);

private:
    QList<QKeySequence> taken;
    QList<QKeySequence> held;
    QList<QKeySequence> history;
};

// Key grabs on the root window of an X connection of its own.
class X11ShortcutBackend : public ShortcutBackend
{
    Q_OBJECT
public:
    X11ShortcutBackend();
    ~X11ShortcutBackend() override;

    bool grab(const QKeySequence &sequence) override;
    void release(const QKeySequence &sequence) override;
    int keyOfScanCode(quint32 scanCode) override;

private:
    struct Grab
    {
        QKeySequence sequence;
        int keycode;
        unsigned int modifiers;
    };
    bool open();
    void readEvents();
    bool combination(const QKeySequence &sequence, int *keycode, unsigned int *modifiers) const;
    void ungrab(int keycode, unsigned int modifiers);

    struct _XDisplay *display = nullptr;
    bool tried = false;
    QSocketNotifier *notifier = nullptr;
    QList<Grab> grabs;
};
