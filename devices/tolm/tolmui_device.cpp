// What the window takes from the keyboard's macro memory, recording, profile files and
// statistics.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"

int TolmUI::usedMacroBlockCount()
{
    Tolm *d = tolm();
    return d ? int(d->usedMacroBlocks().size()) : 0;
}

bool TolmUI::deviceMacroModified()
{
    Tolm *d = tolm();
    return d && d->isMacroModified();
}

bool TolmUI::assignMacro(TolmProfile *profile, int key, const QString &macroFile, int mode, int arg1)
{
    return profile->setMacroKey(key, macroFile, mode, arg1);
}

void TolmUI::renameMacroReferences(const QString &from, const QString &to)
{
    if (Tolm *d = tolm())
        d->macroFileRenamed(from, to);
}

void TolmUI::resetMacroKeys(const QString &path)
{
    if (Tolm *d = tolm())
        d->macroFileRemoved(path);
}

bool TolmUI::startRecording()
{
    Tolm *d = tolm();
    return d && d->macroRecordStart();
}

QStringList TolmUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    Tolm *d = tolm();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->macroRecordStop(option, ignoreMouse, true) : d->parseMacroRecords(option, ignoreMouse, false);
}

bool TolmUI::writeDeviceMacros()
{
    Tolm *d = tolm();
    return !d || d->applyMacros();
}

bool TolmUI::importProfile(TolmProfile *profile, const QString &path)
{
    return profile->readExportFile(path);
}

bool TolmUI::exportProfile(TolmProfile *profile, const QString &path)
{
    return profile->writeExportFile(path);
}

QVariantList TolmUI::statisticsValues()
{
    Tolm *d = tolm();
    return d ? d->keyStatistics() : QVariantList();
}

void TolmUI::resetStatistics()
{
    if (Tolm *d = tolm())
        d->resetKeyStatistics();
}
