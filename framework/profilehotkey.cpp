#include "framework/profilehotkey.h"

#include "framework/deviceshell.h"
#include "platform/shortcut/globalshortcut.h"

#include <QCoreApplication>

namespace {
QString refusal;
bool typing = false;
} // namespace

QString ProfileHotKey::assign(const QString &text, const QStringList &otherProfilesKeys,
                              const std::function<void(const QString &)> &store)
{
    QString stored;
    refusal.clear();
    if (text.isEmpty()) {
        store(QString());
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

QString ProfileHotKey::lastRefusal()
{
    return refusal;
}

void ProfileHotKey::setTyping(bool on)
{
    typing = on;
}
