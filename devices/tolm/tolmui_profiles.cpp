// Profile, macro, notifier and statistics slots of the Tolm window.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/qmlview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

// --- profiles ---

void TolmUI::applyProfile() {}

void TolmUI::refreshAfterProfileChange(uchar profileNo)
{
    refreshCounters();
    Tolm *d = tolm();
    if (d && profileNo == d->currentProfileIndex())
        refreshProfileMenu();
}

void TolmUI::profileReset(uchar profileNo)
{
    TolmProfile *p = profileAt(profileNo);
    if (!p)
        return;
    p->reset();
    refreshAfterProfileChange(profileNo);
}

QString TolmUI::askFileName(FileDialog kind, const QString &caption, const QString &start, const QString &filter)
{
    if (kind == FileDialog::Open)
        return QFileDialog::getOpenFileName(this, caption, start, filter);
    return QFileDialog::getSaveFileName(this, caption, start, filter);
}

QString TolmUI::profileLoad(uchar profileNo)
{
    Tolm *d = tolm();
    TolmProfile *p = profileAt(profileNo);
    if (!d || !p)
        return QString();
    const QString file = askFileName(FileDialog::Open, tr("Load Profile"), d->profilePath(),
                                     tr("Profiles (*.") + d->shortName() + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    if (!importProfile(p, info.absoluteFilePath()))
        return QString();
    refreshAfterProfileChange(profileNo);
    return info.fileName().section(QLatin1Char('.'), 0, 0);
}

QString TolmUI::profileSave(uchar profileNo)
{
    Tolm *d = tolm();
    TolmProfile *p = profileAt(profileNo);
    if (!d || !p)
        return QString();
    QString name = p->name();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral(" "));
    const QString file = askFileName(FileDialog::Save, tr("Export Profile"), d->profilePath() + QLatin1Char('/') + name,
                                     tr("Profiles (*.") + d->shortName() + QLatin1Char(')'));
    if (file.isEmpty())
        return QString();
    const QString path = QFileInfo(file).absoluteFilePath();
    // A file that was not written is not shown as saved.
    return exportProfile(p, path) ? path : QString();
}

bool TolmUI::profileRename(uchar profileNo, QString, QString to)
{
    TolmProfile *p = profileAt(profileNo);
    if (!p || to.isEmpty())
        return false;
    p->setName(to);
    return true;
}

QString TolmUI::getProfileHotKey(int profileNo)
{
    TolmProfile *p = profileAt(profileNo);
    return p ? p->hotKey() : QString();
}

QString TolmUI::setProfileHotKey(int profileNo, QString hotKey)
{
    TolmProfile *p = profileAt(profileNo);
    return p ? p->setHotKey(hotKey) : QString();
}

QString TolmUI::getProfileMatch(int profileNo, int matchAPId)
{
    TolmProfile *p = profileAt(profileNo);
    return p && matchAPId >= 0 && matchAPId < 3 ? p->matchApplication(uchar(matchAPId)) : QString();
}

QString TolmUI::setProfileMatch(int profileNo, int matchAPId, QString fileName)
{
    TolmProfile *p = profileAt(profileNo);
    if (p && matchAPId >= 0 && matchAPId < 3)
        p->setMatchApplication(uchar(matchAPId), fileName);
    return fileName;
}

void TolmUI::startSettingProfileHotKey()
{
    DeviceShell::instance()->clearGlobalShortcuts();
}

void TolmUI::endSettingProfileHotKey()
{
    DeviceShell::instance()->registerGlobalShortcuts();
}

// --- macros ---

void TolmUI::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    TolmProfile *p = currentProfile();
    if (!p || key < 0 || key >= TolmKeys::KeyTableEntries)
        return;
    const bool accepted = assignMacro(p, key, macroFile, mode, arg1);
    refreshCounters();
    if (!accepted)
        refreshProfileMenu();
}

bool TolmUI::macroRecordStart()
{
    return startRecording();
}

QStringList TolmUI::macroRecordStop(int option, bool ignoreMouse)
{
    return stopRecording(option, ignoreMouse);
}

QStringList TolmUI::parseMacroRecords(int option, bool ignoreMouse)
{
    return recordedLines(option, ignoreMouse);
}

void TolmUI::applyMacros()
{
    writeDeviceMacros();
    refreshMacroUsed();
}

bool TolmUI::isMacroModified()
{
    return deviceMacroModified();
}

// --- notifiers and hints ---

QVariantList TolmUI::getNotifier(uint keyId)
{
    TolmProfile *p = currentProfile();
    return p ? p->notifier(keyId) : QVariantList();
}

void TolmUI::setNotifier(uint keyId, QVariantList values)
{
    if (TolmProfile *p = currentProfile())
        p->setNotifier(keyId, values);
}

bool TolmUI::isTimerNotifier(uint keyId)
{
    TolmProfile *p = currentProfile();
    return p && keyId < uint(TolmKeys::KeyTableEntries) && p->isTimerNotifierOn(int(keyId));
}

int TolmUI::askKeyDisable()
{
    // Empty texts: the message box words these questions itself.
    return DeviceShell::instance()->showMessage(2, QString(), QString(), QString(), QString(), 0);
}

int TolmUI::askTimerDisable()
{
    return DeviceShell::instance()->showMessage(5, QString(), QString(), QString(), QString(), 0);
}

QString TolmUI::hint(QString key)
{
    QString text = key;
    if (kelmWindow) {
        QString found;
        if (QMetaObject::invokeMethod(kelmWindow, "hintText", Q_RETURN_ARG(QString, found), Q_ARG(QString, key)))
            text = found;
    }
    qmlView->setObjectProperty(QStringLiteral("txtHint"), "text", text);
    return text;
}

// --- key statistics ---

QVariantList TolmUI::muscleMemory()
{
    return statisticsValues();
}

void TolmUI::resetStats()
{
    resetStatistics();
}

void TolmUI::writeMuscleMemory() {}

uint TolmUI::getMeasurementScaleCurrentIndex()
{
    Tolm *d = tolm();
    return d ? d->settings()->value(QStringLiteral("Paths/measurementScaleCurrentIndex"), 0).toUInt() : 0;
}

void TolmUI::setMeasurementScaleCurrentIndex(uint index)
{
    if (Tolm *d = tolm())
        d->settings()->setValue(QStringLiteral("Paths/measurementScaleCurrentIndex"), index);
}

int TolmUI::getMuscleMemoryKeyMode()
{
    Tolm *d = tolm();
    return d ? d->settings()->value(QStringLiteral("MuscleMemory/KeyMode"), 0).toInt() : 0;
}

void TolmUI::setMuscleMemoryKeyMode(int mode)
{
    if (Tolm *d = tolm())
        d->settings()->setValue(QStringLiteral("MuscleMemory/KeyMode"), mode);
}
