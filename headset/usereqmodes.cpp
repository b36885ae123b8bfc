#include "headset/usereqmodes.h"

#include "platform/files/filewrite.h"

#include <QSet>
#include <QSettings>

#include <algorithm>

namespace {

constexpr int maxModes = 1000;

// Shared by every mode that has not changed its gains yet.
QVariantList zeroGains()
{
    static const QVariantList zeros = [] {
        QVariantList gains;
        gains.reserve(UserEqModes::gainCount);
        for (int i = 0; i < UserEqModes::gainCount; ++i)
            gains.append(0);
        return gains;
    }();
    return zeros;
}

// A stored curve always has ten gains: a shorter one is filled with 0, a longer one cut.
QVariantList tenGains(const QVariantList &given)
{
    QVariantList gains;
    gains.reserve(UserEqModes::gainCount);
    for (int i = 0; i < UserEqModes::gainCount; ++i)
        gains.append(i < given.size() ? given.at(i).toInt() : 0);
    return gains;
}

int readInt(const QSettings &settings, const QString &key)
{
    bool ok = false;
    const int value = settings.value(key, 0).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

UserEqModes::UserEqModes(const QString &path, QObject *parent)
    : QObject(parent), defaultGains(zeroGains()),
      settings(std::make_unique<QSettings>(path + QStringLiteral(".ini"), QSettings::IniFormat))
{
    load();
}

UserEqModes::~UserEqModes() = default;

void UserEqModes::load()
{
    modes.clear();
    for (int i = 0; i < gainCount; ++i)
        defaultGains[i] = readInt(*settings, QStringLiteral("Common/defaultGains") + QString::number(i));
    // A damaged count must not make up millions of modes.
    const int n = std::min(readInt(*settings, QStringLiteral("Common/count")), maxModes);
    // A mode the file lacks has no name and ten zero gains; looking its keys up one by one took
    // most of the time of a file whose count is larger than its modes.
    const QStringList groups = settings->childGroups();
    const QSet<QString> present(groups.cbegin(), groups.cend());
    for (int j = 0; j < n; ++j) {
        const QString name = QStringLiteral("Mode") + QString::number(j);
        UserEqMode mode;
        if (!present.contains(name)) {
            mode.gains = zeroGains();
            modes.append(mode);
            continue;
        }
        const QString group = name + QLatin1Char('/');
        mode.name = settings->value(group + QStringLiteral("name"), QString()).toString();
        mode.gains.reserve(gainCount);
        for (int k = 0; k < gainCount; ++k)
            mode.gains.append(readInt(*settings, group + QStringLiteral("gain") + QString::number(k)));
        modes.append(mode);
    }
}

void UserEqModes::writeDefaultGains()
{
    for (int i = 0; i < gainCount; ++i)
        settings->setValue(QStringLiteral("Common/defaultGains") + QString::number(i), defaultGains.value(i, 0).toInt());
}

// What was read stands in the file already, or reads back the same where the file lacks it:
// a change writes the count and the modes from the first that changed, not the whole list.
void UserEqModes::writeModes(int first, int end)
{
    settings->setValue(QStringLiteral("Common/count"), count());
    for (int j = first; j < end; ++j) {
        const QString group = QStringLiteral("Mode") + QString::number(j) + QLatin1Char('/');
        settings->setValue(group + QStringLiteral("name"), modes.at(j).name);
        for (int k = 0; k < gainCount; ++k)
            settings->setValue(group + QStringLiteral("gain") + QString::number(k), modes.at(j).gains.value(k, 0).toInt());
    }
}

int UserEqModes::setMode(QString name, QVariantList gains)
{
    startAfresh();
    const QList<UserEqMode> before = modes;
    int index = indexOfName(name);
    if (index < 0) {
        // The file could not give it back.
        if (count() >= maxModes)
            return -1;
        modes.append(UserEqMode{});
        index = count() - 1;
    }
    modes[index].name = name;
    modes[index].gains = tenGains(gains);
    writeModes(index, index + 1);
    return save(before) ? index : -1;
}

void UserEqModes::removeModeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    startAfresh();
    const QList<UserEqMode> before = modes;
    modes.removeAt(index);
    writeModes(index, count());
    save(before);
}

QVariantList UserEqModes::getNames()
{
    QVariantList names;
    for (const UserEqMode &mode : std::as_const(modes))
        names.append(mode.name);
    return names;
}

QVariantList UserEqModes::getGainsAt(int index)
{
    if (index < 0 || index >= count())
        return QVariantList();
    return modes.at(index).gains;
}

int UserEqModes::indexOfGains(QVariantList gains)
{
    for (int i = 0; i < count(); ++i) {
        const QVariantList &own = modes.at(i).gains;
        // A given curve shorter than the mode's cannot match it.
        if (gains.size() < own.size())
            continue;
        bool same = true;
        for (int k = 0; k < own.size() && same; ++k)
            same = own.at(k) == gains.at(k);
        if (same)
            return i;
    }
    return -1;
}

int UserEqModes::indexOfName(QString name)
{
    for (int i = 0; i < count(); ++i) {
        if (modes.at(i).name == name)
            return i;
    }
    return -1;
}

void UserEqModes::setDefaultGains(const QVariantList &gains)
{
    if (gains == defaultGains)
        return;
    startAfresh();
    const QVariantList before = defaultGains;
    defaultGains = gains;
    // Saved at once: a default curve the user chose must not wait for a mode to be added.
    writeDefaultGains();
    if (!saveSettings()) {
        defaultGains = before;
        writeDefaultGains();
    }
    emit onDefaultGainsChanged();
}

bool UserEqModes::getIsDspMode() const
{
    return settings->value(QStringLiteral("Common/isDspMode"), false).toBool();
}

void UserEqModes::setIsDspMode(bool on)
{
    const bool before = getIsDspMode();
    if (on == before)
        return;
    startAfresh();
    settings->setValue(QStringLiteral("Common/isDspMode"), on);
    if (!saveSettings()) {
        settings->setValue(QStringLiteral("Common/isDspMode"), before);
    }
    emit onIsDspModeChanged();
}

bool UserEqModes::saveSettings()
{
    settings->sync();
    QString text;
    if (settings->status() == QSettings::AccessError) {
        failed = true;
        const QString file = settings->fileName();
        text = tr("The equaliser curves could not be saved: %1").arg(FileWrite::notWritten(file, FileWrite::probableReason(file)));
    }
    if (text != notSavedText) {
        notSavedText = text;
        emit notSavedChanged();
    }
    return text.isEmpty();
}

bool UserEqModes::save(const QList<UserEqMode> &before)
{
    if (saveSettings())
        return true;
    // The object goes back to what the file holds, and so do the settings' unsaved values, which
    // a later write would otherwise carry to the file.
    int first = 0;
    while (first < before.size() && first < count() && before.at(first).name == modes.at(first).name
           && before.at(first).gains == modes.at(first).gains)
        ++first;
    const int end = std::max(count(), int(before.size()));
    modes = before;
    writeModes(first, count());
    for (int j = count(); j < end; ++j)
        settings->remove(QStringLiteral("Mode") + QString::number(j));
    return false;
}

// A settings object keeps the first error it met for good: after one, the next change is
// written by an object made anew (Qt keeps the values not written, put back as the file holds
// them, for it).
void UserEqModes::startAfresh()
{
    if (!failed)
        return;
    const QString file = settings->fileName();
    settings.reset();
    settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    failed = false;
}
