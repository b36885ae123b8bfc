#include "framework/profilehotkey.h"

#include "framework/deviceshell.h"
#include "platform/shortcut/globalshortcut.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {
QString refusal;
bool typing = false;

// A key people type and move around with, alone or with Shift: taken desktop-wide it would
// be taken from every program (Tab would switch profiles in a terminal).
bool typedWith(const QString &text)
{
    const QKeySequence sequence(text, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return false;
    const QKeyCombination combination = sequence[0];
    if (combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const Qt::Key key = combination.key();
    // Letters, digits, signs and Space: every key below Qt's special ones gives a character.
    if (key < Qt::Key_Escape)
        return true;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

QString ProfileHotKey::assign(const QString &text, const QStringList &otherProfilesKeys,
                              const std::function<void(const QString &)> &store)
{
    QString stored;
    refusal.clear();
    if (text.isEmpty()) {
        store(QString());
    } else if (const QString typed = typingRefusal(text); !typed.isEmpty()) {
        refusal = typed;
    } else {
        const HotKeyTrial trial = tryHotKey(text);
        if (!trial.accepted()) {
            refusal = trial.refusal;
        } else if (otherProfilesKeys.contains(trial.key)) {
            refusal = QCoreApplication::translate("HotKey", "Another profile of this device has %1 as its hot key.")
                          .arg(trial.key);
        } else {
            store(trial.key);
            stored = trial.key;
        }
    }
    if (!typing)
        DeviceShell::instance()->registerGlobalShortcuts();
    return stored;
}

QString ProfileHotKey::typingRefusal(const QString &text)
{
    if (!typedWith(text))
        return QString();
    return QCoreApplication::translate("HotKey", "%1 is a key for typing: a hot key needs Ctrl, Alt or Win with it.")
        .arg(QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::PortableText));
}

QString ProfileHotKey::lastRefusal()
{
    return refusal;
}

void ProfileHotKey::setTyping(bool on)
{
    typing = on;
}
