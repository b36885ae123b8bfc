#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The hot-key road of every family's profile.
namespace ProfileHotKey {

// setHotKey: "" clears the stored key. Any other text is tried against the desktop (tryHotKey)
// and refused when another profile of the device has the same key (empty keys never clash);
// a refused text leaves the stored key as it was. store writes (and syncs) the profile's key.
// Returns the key stored, "" when nothing was; the global shortcuts are rebuilt in every case.
QString assign(const QString &text, const QStringList &otherProfilesKeys,
               const std::function<void(const QString &)> &store);

// Why a key people type with (a letter, Space, Tab, Esc, Enter, an arrow, alone or with Shift)
// is no hot key; "" for any other text. assign() refuses such keys and none is registered.
QString typingRefusal(const QString &text);

// Why the last assign() stored nothing; empty after one that stored.
QString lastRefusal();

// While a hot-key field has the keys, assign() registers nothing: a pressed combination
// another profile holds reaches the field, not the desktop's grab.
void setTyping(bool typing);

// The first profile whose hot key is keySequence; null for "" or a key no profile holds.
template <class Profile>
Profile *holder(const QList<Profile *> &profiles, const QString &keySequence)
{
    if (keySequence.isEmpty())
        return nullptr;
    for (Profile *p : profiles) {
        if (p->hotKey() == keySequence)
            return p;
    }
    return nullptr;
}

// The hot keys the profiles hold, in profile order, without empty ones.
template <class Profile>
QStringList keysOf(const QList<Profile *> &profiles)
{
    QStringList keys;
    for (Profile *p : profiles) {
        const QString k = p->hotKey();
        if (!k.isEmpty())
            keys.append(k);
    }
    return keys;
}

} // namespace ProfileHotKey
