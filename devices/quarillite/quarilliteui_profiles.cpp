// Profile, file-pane, recording and statistics slots of the Quaril Lite window.

#include "devices/quarillite/quarilliteui.h"

#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/tolm/tolmdesign.h"
#include "framework/qmlview.h"

#include <QSettings>

// --- profiles ---

std::unique_ptr<PageProfile> QuarilLiteUI::pageProfile(int profileNo) const
{
    return PageProfileOf<QuarilLiteProfile, &QuarilLiteProfile::isDefaultDefinition>::of(
        profileNo < 0 ? currentProfile() : profileAt(profileNo));
}

int QuarilLiteUI::pageKeyCount() const
{
    return QuarilLite::KeyTableEntries;
}

uint QuarilLiteUI::keyStateMarks(int key)
{
    QuarilLiteProfile *p = currentProfile();
    return p && p->isChangedDefineKey(uchar(key)) ? 4 : 0;
}

bool QuarilLiteUI::keyFunctionsKnown() const
{
    QuarilLite *d = quaril();
    return d && TolmKeyboard::Design<QuarilLite>::tablesLoaded(*d);
}

bool QuarilLiteUI::importProfileFile(int profileNo, const QString &path)
{
    QuarilLiteProfile *p = profileAt(profileNo);
    QuarilLite *d = quaril();
    return p && d && d->loadProfileFile(p, path);
}

bool QuarilLiteUI::exportProfileFile(int profileNo, const QString &path)
{
    QuarilLiteProfile *p = profileAt(profileNo);
    return p && p->exportToFile(path);
}

QString QuarilLiteUI::exportRefusal(int profileNo)
{
    QuarilLiteProfile *p = profileAt(profileNo);
    return p ? p->exportRefusal() : QString();
}

int QuarilLiteUI::currentProfileNumber() const
{
    QuarilLite *d = quaril();
    return d ? d->currentProfileIndex() : -1;
}

// The usage texts follow every changed profile.
void QuarilLiteUI::profileChanged(int profileNo)
{
    refreshCounters();
    DevicePageWindow::profileChanged(profileNo);
}

bool QuarilLiteUI::profileReset(uchar profileNo)
{
    QuarilLiteProfile *p = profileAt(profileNo);
    if (!p)
        return false;
    const bool taken = p->reset();
    if (!taken)
        tell(p->resetRefusal());
    profileChanged(profileNo);
    return taken;
}

// --- files the panes renamed or removed, the recorder ---

void QuarilLiteUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    QuarilLite *d = quaril();
    if (d && kind == FilePanes::MacroFile)
        d->updateMacroFileReferences(from, to);
}

void QuarilLiteUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    QuarilLite *d = quaril();
    if (d && kind == FilePanes::MacroFile)
        d->clearMacroFileReferences(path);
}

bool QuarilLiteUI::startRecording()
{
    QuarilLite *d = quaril();
    return d && d->macroRecordStart();
}

QStringList QuarilLiteUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    QuarilLite *d = quaril();
    return d ? d->recordedMacro(option, ignoreMouse, stop) : QStringList();
}

// --- key statistics ---

QVariantList QuarilLiteUI::muscleMemory()
{
    QuarilLite *d = quaril();
    return d ? d->statisticsList() : QVariantList();
}

void QuarilLiteUI::resetStats()
{
    // A counter that cannot be read leaves the statistics as they were; the page is told.
    QuarilLite *d = quaril();
    bool read = false;
    if (!d || d->resetKeyStatistics(&read))
        return;
    if (!read) {
        tell(tr("The key press counters could not be read; nothing was reset."));
        return;
    }
    // Cut off part way, the block may hold half of the reset: the window says so.
    tellUnlessTaken(false, tr("The keyboard did not take the change."));
}
