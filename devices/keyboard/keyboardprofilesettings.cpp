#include "devices/keyboard/keyboardprofilesettings.h"

#include "framework/atomicfile.h"
#include "framework/profilehotkey.h"
#include "framework/profilesettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Keyboard::ProfileSettings {

namespace {

// More strings than any key or macro holds; a count beyond it comes from a damaged file.
constexpr int MaxListCount = 4096;

QString item(const QString &base, int i)
{
    // Every key press looks two items up: a single digit is put on in the one allocation.
    if (i < 0 || i > 9)
        return base + QString::number(i);
    QString name;
    name.reserve(base.size() + 1);
    name.append(base).append(QChar(u'0' + i));
    return name;
}

QString hotKeyOf(int profile)
{
    return QStringLiteral("Profile%1/hotkey").arg(profile);
}

} // namespace

QStringList readList(const QSettings &settings, const QString &prefix)
{
    return readSettingsList(settings, prefix, MaxListCount);
}

void writeList(QSettings &settings, const QString &prefix, const QStringList &list)
{
    writeSettingsList(settings, prefix, list);
}

QVariantList notifier(const QSettings &settings, const QString &base, const QString &appDir)
{
    const QString app = appDir + QLatin1Char('/');
    QVariantList list{settings.value(item(base, 0), false).toBool(),
                      app + settings.value(item(base, 1), QString()).toString(),
                      settings.value(item(base, 2), 0).toInt(),
                      settings.value(item(base, 3), false).toBool(),
                      settings.value(item(base, 4), false).toBool(),
                      app + settings.value(item(base, 5), QString()).toString(),
                      settings.value(item(base, 6), 0).toInt()};
    for (int i : {SoundFileItem, TimerFileItem}) {
        if (!QFileInfo::exists(list.at(i).toString()))
            list[i] = app;
    }
    return list;
}

void setNotifier(QSettings &settings, const QString &base, const QString &appDir, const QVariantList &values)
{
    const QDir app(appDir);
    for (int i = 0; i < values.size() && i < NotifierValues; ++i) {
        if (i == SoundFileItem || i == TimerFileItem) {
            const QString path = values.at(i).toString();
            // The program folder itself is what notifier() gives for "no file".
            const QString relative = path.isEmpty() ? QString() : app.relativeFilePath(path);
            settings.setValue(item(base, i), relative == QLatin1String(".") ? QString() : relative);
        } else {
            settings.setValue(item(base, i), values.at(i));
        }
    }
}

bool isNotifierOn(QSettings &settings, const QString &base, const QString &appDir, int fileItem, int enableItem)
{
    const QString stored = settings.value(item(base, fileItem), QString()).toString();
    if (stored.isEmpty())
        return false;
    if (QFileInfo::exists(appDir + QLatin1Char('/') + stored))
        return settings.value(item(base, enableItem), false).toBool();
    settings.setValue(item(base, fileItem), QString());
    return false;
}

QString notifierFile(const QSettings &settings, const QString &base, const QString &appDir, int fileItem)
{
    return appDir + QLatin1Char('/') + settings.value(item(base, fileItem), QString()).toString();
}

QString setHotKey(QSettings &settings, int profileCount, int number, const QString &keySequence)
{
    QStringList others;
    for (int i = 0; i < profileCount; ++i) {
        if (i != number)
            others << settings.value(hotKeyOf(i), QString()).toString();
    }
    return ProfileHotKey::assign(keySequence, others, [&settings, number](const QString &key) {
        // Every profile's key is assigned again as the device comes: a key it already holds is
        // not written out again (each write of the file is flushed to the disk).
        if (settings.contains(hotKeyOf(number)) && settings.value(hotKeyOf(number)).toString() == key)
            return;
        settings.setValue(hotKeyOf(number), key);
        FileWrite::saveSettings(settings);
    });
}

} // namespace Keyboard::ProfileSettings
