// Profile, macro, notifier and statistics slots of the Tolm window.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmdesign.h"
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

bool TolmUI::keyFunctionsKnown() const
{
    Tolm *d = tolm();
    return d && TolmKeyboard::Design<Tolm>::tablesLoaded(*d);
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

bool TolmUI::profileReset(uchar profileNo)
{
    TolmProfile *p = profileAt(profileNo);
    Tolm *d = tolm();
    if (!p || !d)
        return false;
    const bool taken = p->reset();
    if (!taken && !TolmKeyboard::Design<Tolm>::tablesLoaded(*d))
        tell(TolmKeyboard::Design<Tolm>::refusal(*d));
    else if (!taken && !d->areColoursLoaded())
        tell(tr("The colours could not be read from the keyboard: %1 is not reset until they are. "
                "Plug the keyboard in again.").arg(p->name()));
    else if (!taken)
        tell(tr("The keyboard did not take the reset: %1 is not back to its defaults.").arg(p->name()));
    profileChanged(profileNo);
    return taken;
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
    const bool taken = writeDeviceMacros();
    refreshCounters();
    tellUnlessTaken(taken, tr("The keyboard did not take every macro; its keys play the ones it had."));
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

void TolmUI::statisticsLeft()
{
    if (Tolm *d = tolm())
        d->statisticsLeft();
}

void TolmUI::resetStats()
{
    // A counter that cannot be read leaves the statistics as they were; the page is told.
    Tolm *d = tolm();
    if (!d)
        return;
    switch (d->resetKeyStatistics()) {
    case Tolm::StatisticsReset::Done: break;
    case Tolm::StatisticsReset::NotRead: tell(tr("The key press counters could not be read; nothing was reset.")); break;
    // Cut off part way, the block may hold half of the reset: the window says so.
    case Tolm::StatisticsReset::NotTaken: tellUnlessTaken(false, tr("The keyboard did not take the change.")); break;
    }
}
