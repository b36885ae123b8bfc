#pragma once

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

// Why the last assign() stored nothing; empty after one that stored.
QString lastRefusal();

} // namespace ProfileHotKey
