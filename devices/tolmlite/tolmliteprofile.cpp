#include "devices/tolmlite/tolmliteprofile.h"

#include "devices/keyboard/keyboardprofilesettings.h"
#include "devices/tolmlite/tolmlite.h"
#include "framework/atomicfile.h"
#include "framework/boundedlists.h"
#include "framework/macro.h"
#include "framework/macrosoftplayer.h"
#include "framework/profilefilekinds.h"
#include "framework/profilesettings.h"
#include "devices/tolmlite/tolmlitemodels.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // The stored hot key is tried on the desktop when the device is attached.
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
    FileWrite::saveSettings(*owner->settings());
}

QString TolmLiteProfile::matchAP(int i) const
{
    return value(QStringLiteral("matchAP") + QString::number(i), QString()).toString();
}

void TolmLiteProfile::setMatchAP(int i, const QString &fileName)
{
    store(QStringLiteral("matchAP") + QString::number(i), fileName);
    FileWrite::saveSettings(*owner->settings());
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

namespace {

// What the program's player would do with the file at a press: a key it has a code for, a
// cursor move or a text; delays and keys it does not know play nothing.
bool softPlayerPlays(const QByteArray &fileBytes)
{
    Macro::SoftPlayer probe{Macro::SoftPlayContext()};
    probe.loadFileBytes(fileBytes);
    for (Macro::Cmd *cmd : std::as_const(probe.commands)) {
        if (qobject_cast<Macro::CmdMouseMove *>(cmd))
            return true;
        const auto *send = qobject_cast<Macro::CmdSend *>(cmd);
        if (send && (send->isText() ? !send->text.isEmpty() : Macro::softPlayerVirtualKey(send->keyName) != 0))
            return true;
    }
    return false;
}

} // namespace

bool TolmLiteProfile::setMacroKey(int key, QString file, uint mode, int count)
{
    if (QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    if (!QFileInfo(file).isFile())
        return false;
    // Refused as on every keyboard that plays from its memory: the key keeps its function.
    if (Macro::toldBindRefusal(Macro::bindRefusal(file, Macro::Player::Keyboard, softPlayerPlays)))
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
    const int keys = TolmLite::LayoutKeyCount;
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

// Keys 0 to 101 as the keyboard's first program writes them; the numeric-pad keys from 102 on
// follow in a part of their own after the last notifier record, where that program's reader,
// which stops there, never looks, and which its files do not have.
bool TolmLiteProfile::exportProfile(const QString &fileName)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    const int keys = owner->keyCount();
    const auto writeKeys = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            QStringList arguments;
            const uchar function = keyFunction(k, &arguments);
            out << qint8(function) << arguments;
        }
    };
    const auto writeNotifiers = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            out << notifier(k);
    };
    out << qint8(0);
    writeKeys(0, keys);
    for (int i = 0; i < MatchEntries; ++i)
        out << matchAP(i);
    out << hotKey();
    writeNotifiers(0, keys);
    out << qint8(TolmLite::LayoutKeyCount - keys);
    writeKeys(keys, TolmLite::LayoutKeyCount);
    writeNotifiers(keys, TolmLite::LayoutKeyCount);
    return out.status() == QDataStream::Ok && writeFileAtomically(fileName, bytes);
}

namespace {

struct ProfileFile
{
    struct Key
    {
        uchar function = 0;
        QStringList arguments;
    };
    // Key index order; the numeric-pad keys only when the file has their part.
    QList<Key> keys;
    QString matches[MatchEntries];
    QString hotKey;
    QList<QVariantList> notifiers;
};

bool readKeys(QDataStream &in, int count, ProfileFile &f)
{
    for (int k = 0; k < count && in.status() == QDataStream::Ok; ++k) {
        ProfileFile::Key key;
        qint8 function = 0;
        in >> function;
        key.function = uchar(function);
        if (!readBoundedList(in, key.arguments, MaxArguments))
            return false;
        f.keys.append(key);
    }
    return in.status() == QDataStream::Ok;
}

bool readNotifiers(QDataStream &in, int count, ProfileFile &f)
{
    for (int k = 0; k < count && in.status() == QDataStream::Ok; ++k) {
        QVariantList values;
        if (!readBoundedList(in, values, TolmLiteProfile::NotifierValues))
            return false;
        f.notifiers.append(values);
    }
    return in.status() == QDataStream::Ok;
}

// The whole file or nothing: a profile is only changed from a file that reads to its end.
std::optional<ProfileFile> parseProfileFile(QIODevice &device, int keyCount)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    qint8 format = 0;
    in >> format;
    ProfileFile f;
    if (!readKeys(in, keyCount, f))
        return std::nullopt;
    for (QString &match : f.matches)
        readBoundedText(in, match);
    readBoundedText(in, f.hotKey);
    if (!readNotifiers(in, keyCount, f))
        return std::nullopt;
    if (in.atEnd())
        return f;
    qint8 more = 0;
    in >> more;
    if (more < 0 || more > TolmLite::LayoutKeyCount - keyCount || !readKeys(in, more, f)
        || !readNotifiers(in, more, f) || !in.atEnd())
        return std::nullopt;
    return f;
}

// The layout of every model's files, for the judgement of a file before it is loaded.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("tolmlite"), [](const QByteArray &bytes) {
        for (const TolmLiteModel &m : TolmLiteModels) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            if (const std::optional<ProfileFile> f = parseProfileFile(buffer, m.keyCount))
                return std::optional<QStringList>(QStringList(std::begin(f->matches), std::end(f->matches)));
        }
        return std::optional<QStringList>();
    });
    return true;
}();

bool insideFolder(const QString &folder, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString within = QDir::cleanPath(folder) + QLatin1Char('/');
    if (!clean.startsWith(within))
        return false;
    // A link inside the folder that leads out of it counts as outside.
    const QString real = QFileInfo(clean).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() || (!realFolder.isEmpty() && real.startsWith(realFolder + QLatin1Char('/')));
}

} // namespace

bool TolmLiteProfile::importProfile(const QString &fileName, QString *why)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = tr("it cannot be read");
        return false;
    }
    return importProfile(file, why);
}

bool TolmLiteProfile::importProfile(QIODevice &file, QString *why)
{
    const std::optional<ProfileFile> f = parseProfileFile(file, owner->keyCount());
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!f)
        return refuse(tr("it is not a whole profile of this keyboard"));
    // Only what the page can set, and only files of the program's own folders: the file may
    // come from anywhere.
    const QString app = owner->appDirPath() + QLatin1Char('/');
    for (int k = 0; k < f->keys.size(); ++k) {
        const ProfileFile::Key &key = f->keys.at(k);
        if (key.function != NoFunction && key.function != MacroFunction)
            return refuse(tr("key %1 has a function this keyboard does not have").arg(k));
        const QString macro = key.arguments.value(0);
        if (!macro.isEmpty() && !insideFolder(app + owner->macroPath(), app + macro))
            return refuse(tr("the macro of key %1 is outside the program's macro folder").arg(k));
    }
    const QDir appDir(owner->appDirPath());
    for (int k = 0; k < f->notifiers.size(); ++k) {
        const QVariantList &values = f->notifiers.at(k);
        const struct
        {
            int item;
            QString folder;
            QString what;
        } files[] = {
            {ProfileSettings::SoundFileItem, owner->soundFolderName(), tr("the sound of key %1 is outside the program's sound folder")},
            {ProfileSettings::TimerFileItem, owner->timerFolderName(), tr("the countdown of key %1 is outside the program's timer folder")},
        };
        for (const auto &file : files) {
            const QString path = values.value(file.item).toString();
            // The program folder itself stands for no file.
            if (path.isEmpty() || QDir::cleanPath(appDir.absoluteFilePath(path)) == QDir::cleanPath(owner->appDirPath()))
                continue;
            if (!insideFolder(app + file.folder, appDir.absoluteFilePath(path)))
                return refuse(file.what.arg(k));
        }
    }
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
        for (int k = 0; k < LayoutKeyCount; ++k) {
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
        for (int k = 0; k < LayoutKeyCount; ++k) {
            QStringList arguments;
            if (p->keyFunction(k, &arguments) == TolmLiteProfile::MacroFunction && !arguments.isEmpty()
                && app + arguments.first() == path)
                p->clearKeyFunction(k);
        }
    }
}
