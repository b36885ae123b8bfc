#include "platform/shortcut/globalshortcut.h"

#include "platform/x11/x11display.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <QCoreApplication>

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

Q_LOGGING_CATEGORY(lcShortcut, "kelm.shortcut")

namespace {

ShortcutBackend *installedShortcuts = nullptr;

// Caps Lock and Num Lock must not stop a shortcut.
constexpr unsigned int lockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned int usedModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// A key of the numeric keypad, as Qt names it with the keypad modifier (Num Lock on or off).
KeySym keypadKeysymOf(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_KP_0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Insert: return XK_KP_0;
    case Qt::Key_End: return XK_KP_1;
    case Qt::Key_Down: return XK_KP_2;
    case Qt::Key_PageDown: return XK_KP_3;
    case Qt::Key_Left: return XK_KP_4;
    case Qt::Key_Clear: return XK_KP_5;
    case Qt::Key_Right: return XK_KP_6;
    case Qt::Key_Home: return XK_KP_7;
    case Qt::Key_Up: return XK_KP_8;
    case Qt::Key_PageUp: return XK_KP_9;
    case Qt::Key_Delete:
    case Qt::Key_Period:
    case Qt::Key_Comma: return XK_KP_Decimal;
    case Qt::Key_Asterisk: return XK_KP_Multiply;
    case Qt::Key_Plus: return XK_KP_Add;
    case Qt::Key_Minus: return XK_KP_Subtract;
    case Qt::Key_Slash: return XK_KP_Divide;
    case Qt::Key_Enter:
    case Qt::Key_Return: return XK_KP_Enter;
    default: return NoSymbol;
    }
}

KeySym keysymOf(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Pause: return XK_Pause;
    case Qt::Key_Print: return XK_Print;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_PageUp: return XK_Page_Up;
    case Qt::Key_PageDown: return XK_Page_Down;
    case Qt::Key_Space: return XK_space;
    case Qt::Key_SysReq: return XK_Sys_Req;
    case Qt::Key_ScrollLock: return XK_Scroll_Lock;
    case Qt::Key_Menu: return XK_Menu;
    case Qt::Key_Clear: return XK_Clear;
    // Media keys, where the keyboard map has them.
    case Qt::Key_VolumeDown: return XF86XK_AudioLowerVolume;
    case Qt::Key_VolumeUp: return XF86XK_AudioRaiseVolume;
    case Qt::Key_VolumeMute: return XF86XK_AudioMute;
    case Qt::Key_MediaPlay: return XF86XK_AudioPlay;
    case Qt::Key_MediaTogglePlayPause: return XF86XK_AudioPlay;
    case Qt::Key_MediaStop: return XF86XK_AudioStop;
    case Qt::Key_MediaPrevious: return XF86XK_AudioPrev;
    case Qt::Key_MediaNext: return XF86XK_AudioNext;
    case Qt::Key_MediaPause: return XF86XK_AudioPause;
    case Qt::Key_LaunchMail: return XF86XK_Mail;
    case Qt::Key_HomePage: return XF86XK_HomePage;
    case Qt::Key_Search: return XF86XK_Search;
    case Qt::Key_Calculator: return XF86XK_Calculator;
    default: break;
    }
    // Latin-1 keysyms are the characters themselves.
    if (key > 0x20 && key < 0x100)
        return KeySym(QChar(key).toLower().unicode());
    return NoSymbol;
}

} // namespace

ShortcutBackend *ShortcutBackend::instance()
{
    if (installedShortcuts)
        return installedShortcuts;
    static X11ShortcutBackend *desktop = new X11ShortcutBackend;
    return desktop;
}

void ShortcutBackend::setInstance(ShortcutBackend *backend)
{
    installedShortcuts = backend;
}

GlobalShortcut::GlobalShortcut(QObject *parent) : QObject(parent) {}

GlobalShortcut::~GlobalShortcut()
{
    setShortcut(QKeySequence());
}

bool GlobalShortcut::setShortcut(const QKeySequence &sequence)
{
    ShortcutBackend *backend = ShortcutBackend::instance();
    if (!current.isEmpty()) {
        backend->release(current);
        disconnect(backend, &ShortcutBackend::activated, this, nullptr);
        current = QKeySequence();
    }
    if (sequence.isEmpty())
        return true;
    if (sequence.count() != 1 || !backend->grab(sequence))
        return false;
    current = sequence;
    connect(backend, &ShortcutBackend::activated, this, [this](const QKeySequence &pressed) {
        if (pressed == current)
            emit activated();
    });
    return true;
}

bool ScriptedShortcutBackend::grab(const QKeySequence &sequence)
{
    refusal = taken.contains(sequence) ? Refusal::Taken : held.contains(sequence) ? Refusal::HeldHere : Refusal::Accepted;
    if (refusal != Refusal::Accepted)
        return false;
    held.append(sequence);
    history.append(sequence);
    return true;
}

void ScriptedShortcutBackend::release(const QKeySequence &sequence)
{
    held.removeAll(sequence);
}

bool ScriptedShortcutBackend::trigger(const QKeySequence &sequence)
{
    if (!held.contains(sequence))
        return false;
    emit activated(sequence);
    return true;
}

X11ShortcutBackend::X11ShortcutBackend() = default;

X11ShortcutBackend::~X11ShortcutBackend()
{
    delete notifier;
    if (display)
        XCloseDisplay(display);
}

bool X11ShortcutBackend::open()
{
    if (!tried) {
        tried = true;
        display = X11::openDisplay();
        if (!display) {
            qCInfo(lcShortcut) << "no X display: profile hot keys are unavailable";
            return false;
        }
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &X11ShortcutBackend::readEvents);
    }
    return display != nullptr;
}

bool X11ShortcutBackend::combination(const QKeySequence &sequence, int *keycode, unsigned int *modifiers) const
{
    const QKeyCombination combination = sequence[0];
    const KeySym symbol = combination.keyboardModifiers() & Qt::KeypadModifier ? keypadKeysymOf(combination.key())
                                                                               : keysymOf(combination.key());
    if (symbol == NoSymbol)
        return false;
    *keycode = XKeysymToKeycode(display, symbol);
    if (*keycode == 0)
        return false;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    *modifiers = (mods & Qt::ShiftModifier ? ShiftMask : 0) | (mods & Qt::ControlModifier ? ControlMask : 0)
        | (mods & Qt::AltModifier ? Mod1Mask : 0) | (mods & Qt::MetaModifier ? Mod4Mask : 0);
    return true;
}

void X11ShortcutBackend::ungrab(int keycode, unsigned int modifiers)
{
    const Window root = DefaultRootWindow(display);
    X11::ErrorTrap trap(display);
    for (unsigned int variant : lockVariants)
        XUngrabKey(display, keycode, modifiers | variant, root);
    trap.ok();
}

bool X11ShortcutBackend::grab(const QKeySequence &sequence)
{
    refusal = Refusal::NoDesktop;
    if (!open())
        return false;
    int keycode = 0;
    unsigned int modifiers = 0;
    refusal = Refusal::NoKey;
    if (!combination(sequence, &keycode, &modifiers)) {
        qCInfo(lcShortcut) << "no key for" << sequence.toString(QKeySequence::PortableText);
        return false;
    }
    refusal = Refusal::HeldHere;
    for (const Grab &held : std::as_const(grabs)) {
        if (held.keycode == keycode && held.modifiers == modifiers)
            return false;
    }
    refusal = Refusal::Taken;
    const Window root = DefaultRootWindow(display);
    X11::ErrorTrap trap(display);
    for (unsigned int variant : lockVariants)
        XGrabKey(display, keycode, modifiers | variant, root, True, GrabModeAsync, GrabModeAsync);
    if (!trap.ok()) {
        // Another program holds the combination.
        ungrab(keycode, modifiers);
        qCInfo(lcShortcut) << sequence.toString(QKeySequence::PortableText) << "is taken";
        return false;
    }
    grabs.append({sequence, keycode, modifiers});
    refusal = Refusal::Accepted;
    return true;
}

void X11ShortcutBackend::release(const QKeySequence &sequence)
{
    for (qsizetype i = 0; i < grabs.size(); ++i) {
        if (grabs.at(i).sequence == sequence) {
            ungrab(grabs.at(i).keycode, grabs.at(i).modifiers);
            grabs.removeAt(i);
            return;
        }
    }
}

int X11ShortcutBackend::keyOfScanCode(quint32 scanCode)
{
    if (scanCode < 8 || scanCode > 255 || !open())
        return 0;
    const KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(scanCode), 0, 0);
    if (symbol == NoSymbol)
        return 0;
    // The keys a hot key can have: the printable ones and Qt's function-key range.
    for (int key = 0x21; key < 0x100; ++key) {
        if (keysymOf(key) == symbol)
            return key;
    }
    for (int key = Qt::Key_Escape; key < Qt::Key_Escape + 0x200; ++key) {
        if (keysymOf(key) == symbol)
            return key;
    }
    return 0;
}

void X11ShortcutBackend::readEvents()
{
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress)
            continue;
        const int keycode = int(event.xkey.keycode);
        const unsigned int modifiers = event.xkey.state & usedModifiers;
        for (const Grab &held : std::as_const(grabs)) {
            if (held.keycode == keycode && held.modifiers == modifiers) {
                emit activated(held.sequence);
                break;
            }
        }
    }
}

namespace {

QString hotKeyText(const char *text)
{
    return QCoreApplication::translate("HotKey", text);
}

} // namespace

HotKeyTrial tryHotKey(const QString &text)
{
    HotKeyTrial trial;
    const QKeySequence sequence(text, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown || sequence.count() != 1) {
        trial.refusal = hotKeyText("\"%1\" is not one key combination.").arg(text);
        return trial;
    }
    const QString key = sequence.toString(QKeySequence::PortableText);
    ShortcutBackend *backend = ShortcutBackend::instance();
    if (backend->grab(sequence)) {
        backend->release(sequence);
        trial.key = key;
        return trial;
    }
    switch (backend->lastRefusal()) {
    case ShortcutBackend::Refusal::HeldHere:
        // Another profile of ours holds it: the device decides whether two may share it.
        trial.key = key;
        return trial;
    case ShortcutBackend::Refusal::NoDesktop:
        trial.refusal = hotKeyText("The desktop offers no global hot keys, so %1 cannot be registered.").arg(key);
        break;
    case ShortcutBackend::Refusal::NoKey:
        trial.refusal = hotKeyText("The keyboard map has no key for %1.").arg(key);
        break;
    case ShortcutBackend::Refusal::Taken:
    case ShortcutBackend::Refusal::Accepted:
        trial.refusal = hotKeyText("Another program holds %1 as its hot key.").arg(key);
        break;
    }
    trial.refusedByDesktop = true;
    return trial;
}
