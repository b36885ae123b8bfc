#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSettings;

// The values of a settings file, which the user may have edited by hand, checked against what
// the program can use before anything reads them. A bad value is set to what the device holds
// (when its caller has it) or to the key's default and written back; every key set back is noted
// once for the user.
namespace SettingsCheck {

enum class Kind {
    Whole, // an integer within [least, most]
    Truth, // true/false (1/0 as written by older versions)
    Text,  // anything; named so that the key counts as known
};

// One key, or one key of every group: '#' in the name stands for any decimal number
// ("Profile#/pollingRate", "Profile#/key#_notifier2").
struct Rule
{
    QString key;
    Kind kind = Kind::Text;
    qint64 least = 0;
    qint64 most = 0;
    QVariant fallback;
};

Rule whole(const QString &key, qint64 least, qint64 most, qint64 fallback);
Rule truth(const QString &key, bool fallback);
Rule text(const QString &key);

// The keys every profile group "Profile#/" keeps, keyboard or mouse: its name, programs, hot key,
// key argument lists, macro texts and key notifiers.
QList<Rule> profileRules();
// What a mouse profile keeps besides: pointer settings, report rate (an index, pollingFallback
// when unusable), lift-off, straight-path correction, colours, DPI values up to dpiMost (0 reads the
// mouse's own) and the last macro slot.
QList<Rule> mouseProfileRules(int pollingFallback, qint64 dpiMost);
// The device windows' own keys in a device's file: the distance unit, the key statistics' mode
// and its designated keys, the file panes' folders.
QList<Rule> windowRules();
// Above any DPI value a mouse of the program takes.
constexpr qint64 DpiMost = 32000;
// An on-the-fly recording left pending in group: the keys it took, its profile and kept key.
QList<Rule> pendingRecordingRules(const QString &group);

// The first rule naming key, or null.
const Rule *ruleFor(const QList<Rule> &rules, const QString &key);
// Whether the stored value is one the rule allows.
bool fits(const Rule &rule, const QVariant &stored);

// What the device holds for a key, an invalid value when the caller does not have it.
using Held = std::function<QVariant(const QString &key)>;

// Checks every key of the file a rule names; keys no rule names stay as they are. A bad value
// takes held(key) when that fits the rule, else the rule's fallback; the file is written and the
// keys set back are noted (see takeNoted) under the file's name. Gives the keys set back.
QStringList check(QSettings &settings, const QList<Rule> &rules, const Held &held = {});

// "<file name>: <key>" for each key set back since the last call, in the order they were noted.
// Any thread may check a file; the notes are for the GUI thread's teller.
QStringList takeNoted();
// What the user is told of them, once.
QString sentence(const QStringList &noted);

// Tells whoever listens that keys were noted (queued to the listener's thread).
class Notes : public QObject
{
    Q_OBJECT
public:
    static Notes *instance();
signals:
    void noted();
};

} // namespace SettingsCheck
