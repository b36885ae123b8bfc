// What the window takes from the keyboard's macro memory, recording, profile files and
// statistics. Each call goes to the device operation of that name; a device built without one
// answers as a keyboard with nothing to offer there (no macro in use, nothing recorded, a
// refused file), so the window works on every device build.

#include "devices/tolm/tolmui.h"

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"

namespace {

// The preferred overload (int) exists only when the device has the operation.
template <typename D>
auto usedBlocks(D *d, int) -> decltype(d->usedMacroBlocks())
{
    return d->usedMacroBlocks();
}
template <typename D>
QList<int> usedBlocks(D *, long)
{
    return {};
}

template <typename D>
auto macroModified(D *d, int) -> decltype(bool(d->isMacroModified()))
{
    return d->isMacroModified();
}
template <typename D>
bool macroModified(D *, long)
{
    return false;
}

template <typename P>
auto macroKey(P *p, int key, const QString &file, int mode, int arg1, int)
    -> decltype(bool(p->setMacroKey(key, file, mode, arg1)))
{
    return p->setMacroKey(key, file, mode, arg1);
}
template <typename P>
bool macroKey(P *, int, const QString &, int, int, long)
{
    return false;
}

template <typename D>
auto fileRenamed(D *d, const QString &from, const QString &to, int) -> decltype(d->macroFileRenamed(from, to), void())
{
    d->macroFileRenamed(from, to);
}
template <typename D>
void fileRenamed(D *, const QString &, const QString &, long)
{
}

template <typename D>
auto fileRemoved(D *d, const QString &path, int) -> decltype(d->macroFileRemoved(path), void())
{
    d->macroFileRemoved(path);
}
template <typename D>
void fileRemoved(D *, const QString &, long)
{
}

template <typename D>
auto recordStart(D *d, int) -> decltype(bool(d->macroRecordStart()))
{
    return d->macroRecordStart();
}
template <typename D>
bool recordStart(D *, long)
{
    return false;
}

template <typename D>
auto recordStop(D *d, int option, bool ignoreMouse, bool dropLast, int)
    -> decltype(QStringList(d->macroRecordStop(option, ignoreMouse, dropLast)))
{
    return d->macroRecordStop(option, ignoreMouse, dropLast);
}
template <typename D>
QStringList recordStop(D *, int, bool, bool, long)
{
    return {};
}

template <typename D>
auto recordLines(D *d, int option, bool ignoreMouse, bool dropLast, int)
    -> decltype(QStringList(d->parseMacroRecords(option, ignoreMouse, dropLast)))
{
    return d->parseMacroRecords(option, ignoreMouse, dropLast);
}
template <typename D>
QStringList recordLines(D *, int, bool, bool, long)
{
    return {};
}

template <typename D>
auto writeMacros(D *d, int) -> decltype(d->applyMacros(), void())
{
    d->applyMacros();
}
template <typename D>
void writeMacros(D *, long)
{
}

template <typename P>
auto readFile(P *p, const QString &path, int) -> decltype(bool(p->readExportFile(path)))
{
    return p->readExportFile(path);
}
template <typename P>
bool readFile(P *, const QString &, long)
{
    return false;
}

template <typename P>
auto writeFile(P *p, const QString &path, int) -> decltype(bool(p->writeExportFile(path)))
{
    return p->writeExportFile(path);
}
template <typename P>
bool writeFile(P *, const QString &, long)
{
    return false;
}

template <typename D>
auto statistics(D *d, int) -> decltype(QVariantList(d->keyStatistics()))
{
    return d->keyStatistics();
}
template <typename D>
QVariantList statistics(D *, long)
{
    return {};
}

template <typename D>
auto statisticsReset(D *d, int) -> decltype(d->resetKeyStatistics(), void())
{
    d->resetKeyStatistics();
}
template <typename D>
void statisticsReset(D *, long)
{
}

} // namespace

int TolmUI::usedMacroBlockCount()
{
    Tolm *d = tolm();
    return d ? int(usedBlocks(d, 0).size()) : 0;
}

bool TolmUI::deviceMacroModified()
{
    Tolm *d = tolm();
    return d && macroModified(d, 0);
}

bool TolmUI::assignMacro(TolmProfile *profile, int key, const QString &macroFile, int mode, int arg1)
{
    return macroKey(profile, key, macroFile, mode, arg1, 0);
}

void TolmUI::renameMacroReferences(const QString &from, const QString &to)
{
    if (Tolm *d = tolm())
        fileRenamed(d, from, to, 0);
}

void TolmUI::resetMacroKeys(const QString &path)
{
    if (Tolm *d = tolm())
        fileRemoved(d, path, 0);
}

bool TolmUI::startRecording()
{
    Tolm *d = tolm();
    return d && recordStart(d, 0);
}

QStringList TolmUI::stopRecording(int option, bool ignoreMouse)
{
    // The last event is the click that stopped the recording.
    Tolm *d = tolm();
    return d ? recordStop(d, option, ignoreMouse, true, 0) : QStringList();
}

QStringList TolmUI::recordedLines(int option, bool ignoreMouse)
{
    Tolm *d = tolm();
    return d ? recordLines(d, option, ignoreMouse, false, 0) : QStringList();
}

void TolmUI::writeDeviceMacros()
{
    if (Tolm *d = tolm())
        writeMacros(d, 0);
}

bool TolmUI::importProfile(TolmProfile *profile, const QString &path)
{
    return readFile(profile, path, 0);
}

bool TolmUI::exportProfile(TolmProfile *profile, const QString &path)
{
    return writeFile(profile, path, 0);
}

QVariantList TolmUI::statisticsValues()
{
    Tolm *d = tolm();
    return d ? statistics(d, 0) : QVariantList();
}

void TolmUI::resetStatistics()
{
    if (Tolm *d = tolm())
        statisticsReset(d, 0);
}
