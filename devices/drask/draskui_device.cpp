// What the window takes from the device side for key names, profile files, macro keys,
// recording and statistics.

#include "devices/drask/draskui.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"

QString DraskUI::keyCombinationText(quint32 definition) const
{
    Drask *d = drask();
    return d ? d->keyCombinationText(definition) : QString();
}

QString DraskUI::macroKeyName(quint32 usage) const
{
    Drask *d = drask();
    return d ? d->definitionKeyName(usage) : QString();
}

bool DraskUI::startRecording()
{
    Drask *d = drask();
    return d && d->startMacroRecording();
}

QStringList DraskUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    Drask *d = drask();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->stopMacroRecording(option, ignoreMouse, true) : d->macroRecordLines(option, ignoreMouse, false);
}

bool DraskUI::deviceMacroModified()
{
    Drask *d = drask();
    return d && d->isMacroModified();
}

QVariantList DraskUI::statisticsValues()
{
    Drask *d = drask();
    return d ? d->statisticsList() : QVariantList();
}
