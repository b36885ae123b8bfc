// Profile, macro, notifier and statistics slots of the Tolm window.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/qmlview.h"

#include <QFileInfo>
#include <QSettings>

// --- profiles ---

std::unique_ptr<PageProfile> TolmUI::pageProfile(int profileNo) const
{
    return PageProfileOf<TolmProfile, &TolmProfile::isDefaultKey>::of(profileNo < 0 ? currentProfile()
                                                                                    : profileAt(profileNo));
}

int TolmUI::pageKeyCount() const
{
    return TolmKeys::KeyTableEntries;
}

uint TolmUI::keyStateMarks(int key)
{
    // The Tolm marks its define keys too.
    TolmProfile *p = currentProfile();
    return p && p->isDefineKey(key) ? 4 : 0;
}

bool TolmUI::importProfileFile(int profileNo, const QString &path)
{
    TolmProfile *p = profileAt(profileNo);
    return p && importProfile(p, path);
}

bool TolmUI::exportProfileFile(int profileNo, const QString &path)
{
    TolmProfile *p = profileAt(profileNo);
    return p && exportProfile(p, path);
}

QString TolmUI::exportRefusal(int)
{
    Tolm *d = tolm();
    return d ? TolmKeyboard::Design<Tolm>::exportRefusal(*d) : QString();
}

// The Tolm's usage counters follow every changed profile.
void TolmUI::profileChanged(int profileNo)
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
    profileChanged(profileNo);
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

void TolmUI::applyMacros()
{
    writeDeviceMacros();
    refreshCounters();
}

bool TolmUI::isMacroModified()
{
    return deviceMacroModified();
}

// --- notifiers and hints ---

// --- key statistics ---

QVariantList TolmUI::muscleMemory()
{
    return statisticsValues();
}

void TolmUI::resetStats()
{
    resetStatistics();
}
