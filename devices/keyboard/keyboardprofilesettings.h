#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSettings;

// The per-profile keys of a keyboard's settings file that the keyboard families share: string
// lists (a count and the strings), the seven notice values of a key (its sound and timer files
// stored relative to the program folder, handed out absolute) and the profile hot key. Every
// key is the profile's group ("Profile<n>/") and the name given.
namespace Keyboard::ProfileSettings {

constexpr int NotifierValues = 7;
constexpr int SoundFileItem = 1;
constexpr int TimerFileItem = 5;

QStringList readList(const QSettings &settings, const QString &prefix);
// The strings beyond the new count stay in the file.
void writeList(QSettings &settings, const QString &prefix, const QStringList &list);

// base: the group and "key<k>_notifier". A file that no longer exists reads as the folder.
QVariantList notifier(const QSettings &settings, const QString &base, const QString &appDir);
void setNotifier(QSettings &settings, const QString &base, const QString &appDir, const QVariantList &values);
// The notice is on and its file is there; a stored file that is gone is cleared.
bool isNotifierOn(QSettings &settings, const QString &base, const QString &appDir, int fileItem, int enableItem);
QString notifierFile(const QSettings &settings, const QString &base, const QString &appDir, int fileItem);

// Profile number's hot key on the shared hot-key road, against the other profiles' keys.
QString setHotKey(QSettings &settings, int profileCount, int number, const QString &keySequence);

} // namespace Keyboard::ProfileSettings
