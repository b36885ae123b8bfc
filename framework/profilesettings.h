#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QSettings;

// A string list kept in a settings file as "<prefix>count" and "<prefix>_<i>". A stored count
// beyond maxCount comes from a damaged file and is cut to it; texts of a former longer list stay
// in the file beyond the new count.
QStringList readSettingsList(const QSettings &settings, const QString &prefix, int maxCount);
// The most arguments a key's list is read with (the settings file is the user's).
constexpr int KeyArgumentLimit = 1000;
void writeSettingsList(QSettings &settings, const QString &prefix, const QStringList &list);

// A profile's group ("Profile<n>/") of a device's settings file, read and written on each
// access: its values, lists stored as "<prefix>count" and "<prefix>_<i>", and the key notifiers
// "key<k>_notifier<i>" (sound on, sound file, sound option, flag, timer on, timer file, timer
// mode; the files relative to the program folder).
class ProfileSettings
{
public:
    static constexpr int NotifierValues = 7;
    static constexpr int SoundOnItem = 0;
    static constexpr int SoundFileItem = 1;
    static constexpr int SoundOptionItem = 2;
    static constexpr int TimerOnItem = 4;
    static constexpr int TimerFileItem = 5;
    static constexpr int TimerOptionItem = 6;

    ProfileSettings(QSettings *settings, QString group, QString appDirPath);

    QVariant value(const QString &suffix, const QVariant &defaultValue = QVariant()) const;
    void store(const QString &suffix, const QVariant &v) const;
    // Every value of the group, and the group made that again (an operation the device refused
    // leaves the file as it was).
    QMap<QString, QVariant> snapshot() const;
    void restore(const QMap<QString, QVariant> &values) const;
    // A stored count beyond maxCount comes from a damaged file and is cut to it.
    QStringList readList(const QString &prefix, int maxCount) const;
    // Texts of a former longer list stay in the file beyond the new count.
    void writeList(const QString &prefix, const QStringList &list) const;

    static QString notifierKey(int key, int item);
    // Values beyond NotifierValues are ignored; a file path is stored relative to the program
    // folder, the program folder itself as "no file".
    void setNotifier(int key, const QVariantList &values) const;
    // The stored file as an absolute path (the program folder for none).
    QString notifierFile(int key, int fileItem) const;
    int notifierOption(int key, int optionItem) const;
    // A file that no longer exists is forgotten here and counts as off.
    bool isNotifierOn(int key, int fileItem, int enableItem) const;
    // The seven values with the files absolute (the program folder for one that does not exist):
    // Typed gives each value converted to its type, AsStored as the settings object gives it
    // (text when stored, the typed default when not).
    enum class ValueTypes { Typed, AsStored };
    QVariantList notifier(int key, ValueTypes types) const;

private:
    QSettings *settings;
    QString group;
    QString appDir;
};

// A mouse profile's settings kept on the computer back at their defaults: no program match, no
// hot key, the desktop pointer's factory values.
template <class Profile>
void resetProgramSettings(Profile &p)
{
    for (int i = 0; i < 3; ++i)
        p.setMatchApplication(i, QString());
    p.setHotKey(QString());
    p.setCursorSpeed(5);
    p.setAcceleration(false);
    p.setDoubleClickSpeed(5);
    p.setVerticalScrollLines(2);
}

// The key-notifier accessors of a profile whose values live in a ProfileSettings group: the
// profile class gives group() (and befriends this class when it keeps group() private).
template <class Profile>
class ProfileNotifiers
{
public:
    void setNotifier(int key, const QVariantList &values) { settingsGroup().setNotifier(key, values); }
    QString soundNotifierFile(int key) const { return settingsGroup().notifierFile(key, ProfileSettings::SoundFileItem); }
    QString timerNotifierFile(int key) const { return settingsGroup().notifierFile(key, ProfileSettings::TimerFileItem); }
    int soundNotifierOption(int key) const { return settingsGroup().notifierOption(key, ProfileSettings::SoundOptionItem); }
    int timerNotifierOption(int key) const { return settingsGroup().notifierOption(key, ProfileSettings::TimerOptionItem); }
    // A file that no longer exists is forgotten here and counts as off.
    bool isSoundNotifierOn(int key)
    {
        return settingsGroup().isNotifierOn(key, ProfileSettings::SoundFileItem, ProfileSettings::SoundOnItem);
    }
    bool isTimerNotifierOn(int key)
    {
        return settingsGroup().isNotifierOn(key, ProfileSettings::TimerFileItem, ProfileSettings::TimerOnItem);
    }
    bool hasNotifier(int key) { return isSoundNotifierOn(key) || isTimerNotifierOn(key); }

private:
    ProfileSettings settingsGroup() const { return static_cast<const Profile *>(this)->group(); }
};
