#pragma once

#include <QString>
#include <QVariantList>

class QSettings;

// The key notifiers of a profile of the Drask design (the Drask family's and the Vellin Lite's),
// as the settings file keeps them: seven items per key under "key" + k + "_notifier" + item of
// the profile's group (sound on, sound file, sound option, -, timer on, timer file, timer
// option). The two files are kept relative to the program folder.
namespace DraskNotifiers {

constexpr int Items = 7;

// The items with their defaults; a file that is missing reads as the program folder + "/".
QVariantList read(const QSettings &settings, const QString &group, int k);
// A folder or an empty text is "no file".
void write(QSettings &settings, const QString &group, int k, const QVariantList &items);
QString soundFile(const QSettings &settings, const QString &group, int k);
QString timerFile(const QSettings &settings, const QString &group, int k);
int soundOption(const QSettings &settings, const QString &group, int k);
int timerOption(const QSettings &settings, const QString &group, int k);
// On with a file that exists; a file that went away is forgotten.
bool isSoundOn(QSettings &settings, const QString &group, int k);
bool isTimerOn(QSettings &settings, const QString &group, int k);

} // namespace DraskNotifiers
