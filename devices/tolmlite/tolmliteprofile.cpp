#include "devices/tolmlite/tolmliteprofile.h"

#include "devices/keyboard/keyboardprofilesettings.h"
#include "devices/tolmlite/tolmlite.h"
#include "framework/boundedlists.h"
#include "framework/profilesettings.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <optional>

namespace {

constexpr int MatchEntries = 3;
// More texts than any key holds; a larger count comes from a damaged settings file or profile file.
constexpr int MaxArguments = 64;
// The files stay exchangeable with those of the keyboard's first program.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_8;

QString keyPrefix(int key)
{
    return QStringLiteral("key") + QString::number(key);
}

} // namespace

TolmLiteProfile::TolmLiteProfile(TolmLite *device, uchar profileNo)
    : QObject(device), owner(device), profileNumber(profileNo),
      settingsGroup(QStringLiteral("Profile") + QString::number(profileNo) + QLatin1Char('/'))
{
    setHotKey(hotKey());
}

QString TolmLiteProfile::key(const QString &suffix) const
{
    return settingsGroup + suffix;
}

ProfileSettings TolmLiteProfile::group() const
{
    return ProfileSettings(owner->settings(), settingsGroup, owner->appDirPath());
}

QVariant TolmLiteProfile::value(const QString &suffix, const QVariant &defaultValue) const
{
    return group().value(suffix, defaultValue);
}

void TolmLiteProfile::store(const QString &suffix, const QVariant &v)
{
    group().store(suffix, v);
}

QString TolmLiteProfile::name() const
{
    const QString fallback = QCoreApplication::translate("TolmLiteProfile", "Profile") + QLatin1Char(' ')
        + QString::number(profileNumber + 1);
    return value(QStringLiteral("name"), fallback).toString();
}

void TolmLiteProfile::setName(const QString &text)
{
    store(QStringLiteral("name"), text);
    owner->settings()->sync();
}

QString TolmLiteProfile::matchAP(int i) const
{
    return value(QStringLiteral("matchAP") + QString::number(i), QString()).toString();
}

void TolmLiteProfile::setMatchAP(int i, const QString &fileName)
{
    store(QStringLiteral("matchAP") + QString::number(i), fileName);
    owner->settings()->sync();
}

QString TolmLiteProfile::hotKey() const
{
    return value(QStringLiteral("hotkey"), QString()).toString();
}

QString TolmLiteProfile::setHotKey(const QString &keySequence)
{
    return Keyboard::ProfileSettings::setHotKey(*owner->settings(), owner->profileCount(), profileNumber, keySequence);
}

// --- key definitions ---

uchar TolmLiteProfile::keyFunction(int key, QStringList *arguments) const
{
    if (arguments)
        *arguments = keyArguments(key);
    return uchar(value(keyPrefix(key) + QStringLiteral("function"), 0).toInt());
}

void TolmLiteProfile::clearKeyFunction(int key)
{
    store(keyPrefix(key) + QStringLiteral("function"), 0);
}

void TolmLiteProfile::setKeyDefinition(int key, uchar function, const QStringList *arguments)
{
    if (arguments)
        setKeyArguments(key, *arguments);
    store(keyPrefix(key) + QStringLiteral("function"), int(function));
}

QStringList TolmLiteProfile::keyArguments(int key) const
{
    return group().readList(keyPrefix(key), MaxArguments);
}

void TolmLiteProfile::setKeyArguments(int key, const QStringList &list)
{
    group().writeList(keyPrefix(key), list);
}

bool TolmLiteProfile::setMacroKey(int key, QString file, uint mode, int count)
{
    if (QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    if (!QFileInfo(file).isFile())
        return false;
    const int repeat = mode == 1 && count != 0 ? count : 1;
    const QStringList arguments{QDir(owner->appDirPath()).relativeFilePath(file), QString::number(mode),
                                QString::number(repeat)};
    setKeyDefinition(key, MacroFunction, &arguments);
    return true;
}

// --- key sound and key timer ---

// As the settings object gives them: text when stored, the typed default when not.
QVariantList TolmLiteProfile::notifier(int key) const
{
    return group().notifier(key, ProfileSettings::ValueTypes::AsStored);
}

void TolmLiteProfile::reset()
{
    const int keys = owner->keyCount();
    for (int k = 0; k < keys; ++k)
        clearKeyFunction(k);
    for (int i = 0; i < MatchEntries; ++i)
        setMatchAP(i, QString());
    setHotKey(QString());
    const QVariantList defaults{false, QString(), 0, false, false, QString(), 0};
    for (int k = 0; k < keys; ++k)
        setNotifier(k, defaults);
}

// --- profile file ---

bool TolmLiteProfile::exportProfile(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(StreamVersion);
    const int keys = owner->keyCount();
    out << qint8(0);
    for (int k = 0; k < keys; ++k) {
        QStringList arguments;
        const uchar function = keyFunction(k, &arguments);
        out << qint8(function) << arguments;
    }
    for (int i = 0; i < MatchEntries; ++i)
        out << matchAP(i);
    out << hotKey();
    for (int k = 0; k < keys; ++k)
        out << notifier(k);
    return out.status() == QDataStream::Ok && file.commit();
}

namespace {

struct ProfileFile
{
    struct Key
    {
        uchar function = 0;
        QStringList arguments;
    };
    QList<Key> keys;
    QString matches[MatchEntries];
    QString hotKey;
    QList<QVariantList> notifiers;
};

// The whole file or nothing: a profile is only changed from a file that reads to its end.
std::optional<ProfileFile> parseProfileFile(QIODevice &device, int keyCount)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    qint8 format = 0;
    in >> format;
    ProfileFile f;
    for (int k = 0; k < keyCount && in.status() == QDataStream::Ok; ++k) {
        ProfileFile::Key key;
        qint8 function = 0;
        in >> function;
        key.function = uchar(function);
        if (!readBoundedList(in, key.arguments, MaxArguments))
            return std::nullopt;
        f.keys.append(key);
    }
    for (QString &match : f.matches)
        readBoundedText(in, match);
    readBoundedText(in, f.hotKey);
    for (int k = 0; k < keyCount && in.status() == QDataStream::Ok; ++k) {
        QVariantList values;
        if (!readBoundedList(in, values, TolmLiteProfile::NotifierValues))
            return std::nullopt;
        f.notifiers.append(values);
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return f;
}

} // namespace

bool TolmLiteProfile::importProfile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return importProfile(file);
}

bool TolmLiteProfile::importProfile(QIODevice &file)
{
    const std::optional<ProfileFile> f = parseProfileFile(file, owner->keyCount());
    if (!f)
        return false;
    for (int k = 0; k < f->keys.size(); ++k) {
        const ProfileFile::Key &key = f->keys.at(k);
        if (key.function != keyFunction(k))
            setKeyDefinition(k, key.function);
        setKeyArguments(k, key.arguments);
    }
    for (int i = 0; i < MatchEntries; ++i)
        setMatchAP(i, f->matches[i]);
    setHotKey(f->hotKey);
    for (int k = 0; k < f->notifiers.size(); ++k)
        setNotifier(k, f->notifiers.at(k));
    return true;
}

// --- the macro keys of every profile ---

void TolmLite::renameMacroReferences(const QString &oldPath, const QString &newPath)
{
    const QString app = appDirPath() + QLatin1Char('/');
    for (TolmLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            if (p->keyFunction(k, &arguments) != TolmLiteProfile::MacroFunction || arguments.isEmpty()
                || app + arguments.first() != oldPath)
                continue;
            arguments[0] = QDir(appDirPath()).relativeFilePath(newPath);
            p->setKeyArguments(k, arguments);
        }
    }
}

void TolmLite::clearMacroReferences(const QString &path)
{
    const QString app = appDirPath() + QLatin1Char('/');
    for (TolmLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            if (p->keyFunction(k, &arguments) == TolmLiteProfile::MacroFunction && !arguments.isEmpty()
                && app + arguments.first() == path)
                p->clearKeyFunction(k);
        }
    }
}
