#pragma once

#include "framework/profilesettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QIODevice;
class TolmLite;

// One of the six profiles of the Tolm Lite keyboard. It keeps nothing but its number: every
// value lives in the group "Profile<n>" of the model's settings file and is read and written
// there on each access.
class TolmLiteProfile : public QObject, public ProfileNotifiers<TolmLiteProfile>
{
    Q_OBJECT
public:
    static constexpr int NotifierValues = ProfileSettings::NotifierValues;
    enum KeyFunction : uchar { NoFunction = 0, MacroFunction = 1 };

    TolmLiteProfile(TolmLite *device, uchar profileNo);

    uchar number() const { return profileNumber; }
    TolmLite *device() const { return owner; }

    QString name() const;
    void setName(const QString &name);
    QString matchAP(int i) const;
    void setMatchAP(int i, const QString &fileName);
    // The names the shared window slots use.
    QString matchApplication(int i) const { return matchAP(i); }
    void setMatchApplication(int i, const QString &fileName) { setMatchAP(i, fileName); }
    QString hotKey() const;
    // The hot key in force afterwards: "" when it cannot be registered or another profile of
    // the keyboard holds it (then nothing is written).
    QString setHotKey(const QString &keySequence);

    // --- key definitions ---
    uchar keyFunction(int key, QStringList *arguments = nullptr) const;
    bool isKeyDefault(int key) const { return keyFunction(key) == NoFunction; }
    // The argument texts stay.
    void clearKeyFunction(int key);
    void setKeyDefinition(int key, uchar function, const QStringList *arguments = nullptr);
    QStringList keyArguments(int key) const;
    // Texts of a former longer list stay in the file beyond the new count.
    void setKeyArguments(int key, const QStringList &list);
    // False, with nothing changed, when the macro file (".ahk" appended when missing) does not
    // exist.
    bool setMacroKey(int key, QString file, uint mode, int count);

    // --- key sound and key timer ---
    // Sound on, sound file, sound option, flag, timer on, timer file, timer mode; the files as
    // absolute paths, the program folder for one that does not exist.
    QVariantList notifier(int key) const;

    // Every key of the layout without function and notifiers, no applications and no hot key;
    // the name and the argument texts stay.
    void reset();

    // --- profile file ---
    // False when the file cannot be written whole.
    bool exportProfile(const QString &fileName);
    // False, with nothing changed and *why set, for a file that cannot be read, is not a whole
    // profile, names a function the keyboard lacks or a file outside the program's macro, sound
    // and timer folders.
    bool importProfile(const QString &fileName, QString *why = nullptr);
    bool importProfile(QIODevice &file, QString *why = nullptr);

private:
    friend class ProfileNotifiers<TolmLiteProfile>;
    QString key(const QString &suffix) const;
    ProfileSettings group() const;
    QVariant value(const QString &suffix, const QVariant &defaultValue = QVariant()) const;
    void store(const QString &suffix, const QVariant &v);

    TolmLite *owner;
    uchar profileNumber;
    QString settingsGroup;
};
