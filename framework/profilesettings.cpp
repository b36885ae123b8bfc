#include "framework/profilesettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

ProfileSettings::ProfileSettings(QSettings *settings, QString group, QString appDirPath)
    : settings(settings), group(std::move(group)), appDir(std::move(appDirPath))
{
}

QVariant ProfileSettings::value(const QString &suffix, const QVariant &defaultValue) const
{
    return settings->value(group + suffix, defaultValue);
}

void ProfileSettings::store(const QString &suffix, const QVariant &v) const
{
    settings->setValue(group + suffix, v);
}

QMap<QString, QVariant> ProfileSettings::snapshot() const
{
    QMap<QString, QVariant> values;
    for (const QString &k : settings->allKeys()) {
        if (k.startsWith(group))
            values.insert(k, settings->value(k));
    }
    return values;
}

void ProfileSettings::restore(const QMap<QString, QVariant> &values) const
{
    for (const QString &k : settings->allKeys()) {
        if (k.startsWith(group) && !values.contains(k))
            settings->remove(k);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings->setValue(it.key(), it.value());
    settings->sync();
}

QStringList readSettingsList(const QSettings &settings, const QString &prefix, int maxCount)
{
    const int count = qBound(0, settings.value(prefix + QStringLiteral("count"), 0).toInt(), maxCount);
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(settings.value(prefix + QLatin1Char('_') + QString::number(i), QString()).toString());
    return list;
}

void writeSettingsList(QSettings &settings, const QString &prefix, const QStringList &list)
{
    settings.setValue(prefix + QStringLiteral("count"), int(list.size()));
    for (int i = 0; i < list.size(); ++i)
        settings.setValue(prefix + QLatin1Char('_') + QString::number(i), list.at(i));
}

QStringList ProfileSettings::readList(const QString &prefix, int maxCount) const
{
    return readSettingsList(*settings, group + prefix, maxCount);
}

void ProfileSettings::writeList(const QString &prefix, const QStringList &list) const
{
    writeSettingsList(*settings, group + prefix, list);
}

QString ProfileSettings::notifierKey(int key, int item)
{
    return QStringLiteral("key") + QString::number(key) + QStringLiteral("_notifier") + QString::number(item);
}

void ProfileSettings::setNotifier(int key, const QVariantList &values) const
{
    const QDir app(appDir);
    for (int i = 0; i < values.size() && i < NotifierValues; ++i) {
        if (i == SoundFileItem || i == TimerFileItem) {
            const QString path = values.at(i).toString();
            // The program folder itself is what a notifier list gives for "no file".
            const QString relative = path.isEmpty() ? QString() : app.relativeFilePath(path);
            store(notifierKey(key, i), relative == QLatin1String(".") ? QString() : relative);
        } else {
            store(notifierKey(key, i), values.at(i));
        }
    }
}

QString ProfileSettings::notifierFile(int key, int fileItem) const
{
    return appDir + QLatin1Char('/') + value(notifierKey(key, fileItem), QString()).toString();
}

int ProfileSettings::notifierOption(int key, int optionItem) const
{
    return value(notifierKey(key, optionItem), 0).toInt();
}

bool ProfileSettings::isNotifierOn(int key, int fileItem, int enableItem) const
{
    const QString stored = value(notifierKey(key, fileItem), QString()).toString();
    if (stored.isEmpty())
        return false;
    if (!QFileInfo::exists(appDir + QLatin1Char('/') + stored)) {
        store(notifierKey(key, fileItem), QString());
        return false;
    }
    return value(notifierKey(key, enableItem), false).toBool();
}

QVariantList ProfileSettings::notifier(int key, ValueTypes types) const
{
    const QVariant defaults[NotifierValues] = {false, QString(), 0, false, false, QString(), 0};
    QVariantList list;
    for (int i = 0; i < NotifierValues; ++i) {
        const QVariant v = value(notifierKey(key, i), defaults[i]);
        if (types == ValueTypes::AsStored)
            list.append(v);
        else if (defaults[i].typeId() == QMetaType::Bool)
            list.append(v.toBool());
        else if (defaults[i].typeId() == QMetaType::Int)
            list.append(v.toInt());
        else
            list.append(v.toString());
    }
    const QString app = appDir + QLatin1Char('/');
    for (int item : {SoundFileItem, TimerFileItem}) {
        const QString path = app + list.at(item).toString();
        list[item] = QFileInfo::exists(path) ? path : app;
    }
    return list;
}
