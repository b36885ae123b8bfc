#pragma once

#include "devices/drask/draskcursor.h"
#include "devices/drask/draskkeys.h"
#include "devices/drask/draskmodels.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "framework/keytimers.h"
#include "platform/sound/keysoundplayers.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

// What the keys of a mouse of the Drask design start (the Drask family's and the Vellin Lite's):
// the launches and actions of its key functions, the notices of a pressed key and the key
// summary of the blue-print notice.
namespace DraskKeyNotices {

// A key function's event: with modes 1 to 4 the key's first argument opens (mode 2 as a web
// address, the others as a file); with mode 0, action 0xFB to 0xFF of the program (0xFE shows
// the summary). Other actions come with the key mask.
void keyFunction(quint8 mode, quint8 action, const QStringList &arguments, const std::function<QString()> &summary);
// The same for a key of the profile: a launch opens that key's arguments.
template <class Profile>
void keyFunction(quint8 mode, quint8 action, Profile *profile, const std::function<QString()> &summary)
{
    keyFunction(mode, action, mode >= 1 && mode <= 4 ? profile->keyArguments(action) : QStringList(), summary);
}

// A send-text macro as the mouse types it: it names the macro, then asks for its texts one by
// one, and each goes to the clipboard, where the mouse's paste finds it.
class TextTyping
{
public:
    void select(quint8 macro)
    {
        current = macro;
        next = 0;
    }
    template <class Profile>
    void typeNext(const Profile &profile)
    {
        Keyboard::VendorEvents::putOnClipboard(profile.macroText(current, next));
        ++next;
    }

private:
    quint8 current = 0;
    quint8 next = 0;
};

// The codes of the events a model's mouse reports alike on both families.
struct EventCodes
{
    quint8 keyFunction;
    quint8 consumer;
    quint8 selectText;
    quint8 cursorX;
    quint8 cursorY;
    quint8 nextText;
    quint8 keyMask;
};

// Event e (bytes a and b) when it is one of codes: true when it was. keyMask takes a non-empty
// key mask.
template <class Profile, class Summary, class KeyMask>
bool commonEvent(const EventCodes &codes, quint8 e, quint8 a, quint8 b, Profile *profile, TextTyping &typing,
                 DraskCursorMove &cursor, Summary summary, KeyMask keyMask)
{
    if (e == codes.keyFunction) // action 0xFA, the on-the-fly recording, comes with the key mask
        keyFunction(a, b, profile, summary);
    else if (e == codes.consumer)
        Keyboard::VendorEvents::notifyVolume(a);
    else if (e == codes.selectText)
        typing.select(b);
    else if (e == codes.cursorX || e == codes.cursorY)
        cursor.take(e == codes.cursorY, a, b);
    else if (e == codes.nextText)
        typing.typeNext(*profile);
    else if (e == codes.keyMask && a != 0)
        keyMask(a);
    else
        return e == codes.keyMask;
    return true;
}

// The 0-based stage of a DPI-stage event (b counted from 1); -1 for one outside the mouse's
// levels or the profile's count of stages (0: not known).
inline int eventDpiLevel(quint8 b, int levels, int count)
{
    const int level = int(b) - 1;
    return level < 0 || level >= levels || (count > 0 && level >= count) ? -1 : level;
}

// Keys pressed again within the desktop's double-click time of the last press; the time of
// this press is kept for the next.
bool pressedQuickly(QElapsedTimer &lastPress);

template <class Profile>
bool startTimer(KeyTimers &timers, Profile *profile, int key)
{
    return profile && timers.start(key, profile->timerNotifierFile(key), profile->timerNotifierOption(key));
}

// Key k of the current profile pressed. A second quick press of a key held before only stops
// the key's repeating timer; otherwise the key's sound plays (when it sounds on the press) and
// its timer starts.
template <class Profile>
void keyPressed(int k, bool quick, quint8 previousMask, Profile *profile, KeyTimers &timers, KeySoundPlayers &sounds)
{
    if (quick && (previousMask & (1u << k)) && timers.stopRepeating(k))
        return;
    if (profile->isSoundNotifierOn(k) && profile->soundNotifierOption(k) == 0)
        sounds.play(k, profile->soundNotifierFile(k));
    if (profile->isTimerNotifierOn(k))
        startTimer(timers, profile, k);
}

// The notifiers of a mouse's keys (their timers and sounds) and the walk over a key mask.
class Keys
{
public:
    // The timers and sounds are the parent's children, so that they move with the device to the
    // GUI thread when it was made on a thread of its own.
    Keys(int keyCount, QObject *parent)
        : count(keyCount), timers(new KeyTimers(keyCount, parent)), sounds(new KeySoundPlayers(parent))
    {
    }

    // Each key set in mask: pressed(profile, key) first (the on-the-fly recording), then the
    // key's notices on the profile current then.
    template <class Profile, class Current, class Pressed>
    void mask(quint8 mask, Current current, Pressed pressed)
    {
        const bool quick = pressedQuickly(lastPress);
        for (int k = 0; k < count; ++k) {
            if (!(mask & (1u << k)))
                continue;
            Profile *profile = current();
            if (!profile)
                return;
            pressed(profile, k);
            if (Profile *now = current())
                keyPressed(k, quick, lastMask, now, *timers, *sounds);
        }
        lastMask = mask;
    }
    template <class Profile>
    bool startTimer(Profile *profile, int key) { return DraskKeyNotices::startTimer(*timers, profile, key); }
    bool stopTimer(int key) { return timers->stopRepeating(key); }
    bool isTimerRunning(int key) const { return timers->isRunning(key); }
    void stopTimers() { timers->stopAll(); }
    void stop()
    {
        timers->stopAll();
        sounds->clear();
    }

private:
    int count;
    KeyTimers *timers;
    KeySoundPlayers *sounds;
    QElapsedTimer lastPress;
    quint8 lastMask = 0;
};

// "Profile n: name", then the three buttons and the model's side keys with their functions.
// The words come translated in the family's context; sideLabelEnd follows each side key's label.
struct SummaryWords
{
    QString left;
    QString right;
    QString middle;
    QString sideLabelEnd;
};

inline QString keySummary(int profileNo, const QString &profileName, const SummaryWords &words,
                          DraskModels::Table<DraskModels::SideKey> sideKeys,
                          const std::function<QString(int key)> &keyFunction)
{
    QString text = QStringLiteral("Profile ") + QString::number(profileNo + 1) + QStringLiteral(": ") + profileName
        + QStringLiteral("\n\n");
    text += words.left + QStringLiteral(":\n    ") + keyFunction(0);
    text += QStringLiteral("\n\n") + words.right + QStringLiteral(":\n    ") + keyFunction(1);
    text += QStringLiteral("\n\n") + words.middle + QStringLiteral(":\n    ") + keyFunction(2);
    for (const DraskModels::SideKey &side : sideKeys)
        text += QStringLiteral("\n\n") + QLatin1String(side.label) + words.sideLabelEnd + QStringLiteral("\n    ")
            + keyFunction(side.key);
    return text;
}

// The same for a profile (nothing without one); name(definition, key) names a key's function.
template <class Profile, class Name>
QString keySummary(int profileNo, const Profile *profile, const SummaryWords &words,
                   DraskModels::Table<DraskModels::SideKey> sideKeys, Name name)
{
    if (!profile)
        return QString();
    return keySummary(profileNo, profile->name(), words, sideKeys, [&](int k) {
        return name(DraskKeys::definitionNumber(profile->keyDefinition(k)), k);
    });
}

} // namespace DraskKeyNotices
