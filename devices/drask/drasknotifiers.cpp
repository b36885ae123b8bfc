#include "devices/drask/drasknotifiers.h"

#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace DraskNotifiers {

namespace {

const QVariant Defaults[Items] = {false, QString(), 0, false, false, QString(), 0};
constexpr int SoundOnItem = 0;
constexpr int SoundFileItem = 1;
constexpr int SoundOptionItem = 2;
constexpr int TimerOnItem = 4;
constexpr int TimerFileItem = 5;
constexpr int TimerOptionItem = 6;

QString itemKey(const QString &group, int k, int item)
{
    return group + QStringLiteral("/key%1_notifier%2").arg(k).arg(item);
}

QString fileOf(const QSettings &settings, const QString &group, int k, int item)
{
    return ProgramFolder::path() + QLatin1Char('/') + settings.value(itemKey(group, k, item), QString()).toString();
}

bool isFileOn(QSettings &settings, const QString &group, int k, int fileItem, int onItem)
{
    if (settings.value(itemKey(group, k, fileItem), QString()).toString().isEmpty())
        return false;
    if (!QFile::exists(fileOf(settings, group, k, fileItem))) {
        settings.setValue(itemKey(group, k, fileItem), QString());
        return false;
    }
    return settings.value(itemKey(group, k, onItem), false).toBool();
}

} // namespace

QVariantList read(const QSettings &settings, const QString &group, int k)
{
    QVariantList items;
    const QString folder = ProgramFolder::path();
    for (int i = 0; i < Items; ++i) {
        QVariant item = settings.value(itemKey(group, k, i), Defaults[i]);
        if (i == SoundFileItem || i == TimerFileItem) {
            const QString file = folder + QLatin1Char('/') + item.toString();
            item = QFile::exists(file) ? file : folder + QLatin1Char('/');
        }
        items.append(item);
    }
    return items;
}

void write(QSettings &settings, const QString &group, int k, const QVariantList &items)
{
    const QDir folder(ProgramFolder::path());
    for (int i = 0; i < items.size() && i < Items; ++i) {
        if (i == SoundFileItem || i == TimerFileItem) {
            // A folder is what read() gives for "no file".
            const QString text = items.at(i).toString();
            const bool noFile = text.isEmpty() || QFileInfo(text).isDir() || text.endsWith(QLatin1Char('/'));
            settings.setValue(itemKey(group, k, i), noFile ? QString() : folder.relativeFilePath(text));
        } else {
            settings.setValue(itemKey(group, k, i), items.at(i));
        }
    }
}

QString soundFile(const QSettings &settings, const QString &group, int k) { return fileOf(settings, group, k, SoundFileItem); }
QString timerFile(const QSettings &settings, const QString &group, int k) { return fileOf(settings, group, k, TimerFileItem); }

int soundOption(const QSettings &settings, const QString &group, int k)
{
    return settings.value(itemKey(group, k, SoundOptionItem), 0).toInt();
}

int timerOption(const QSettings &settings, const QString &group, int k)
{
    return settings.value(itemKey(group, k, TimerOptionItem), 0).toInt();
}

bool isSoundOn(QSettings &settings, const QString &group, int k) { return isFileOn(settings, group, k, SoundFileItem, SoundOnItem); }
bool isTimerOn(QSettings &settings, const QString &group, int k) { return isFileOn(settings, group, k, TimerFileItem, TimerOnItem); }

} // namespace DraskNotifiers
