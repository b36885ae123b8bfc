// Profile, key and macro slots of the Vellin Lite window.

#include "devices/vellinlite/vellinliteui.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"



QMap<quint32, int> VellinLiteUI::keyFunctionTable()
{
    // The Drask design's page functions, with the mouse's Aim DPI rows and no tuning keys.
    return DraskKeys::pageFunctionTable(VellinLiteModels::Models[0].aimDpi, false);
}

// --- profiles ---

int VellinLiteUI::pageKeyCount() const
{
    return VellinLiteProfile::KeyCount;
}

int VellinLiteUI::currentProfileNumber() const
{
    VellinLite *d = vellin();
    return d && !d->profiles().isEmpty() ? int(d->currentProfileNo()) : -1;
}

void VellinLiteUI::setCurrentProfile(int profileNo)
{
    VellinLite *d = vellin();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return;
    d->setCurrentProfile(quint8(profileNo));
    // The menus show what the mouse took.
    showCurrentProfile();
}

// --- keys ---

QString VellinLiteUI::keyCombinationText(quint32 definition) const
{
    return DraskKeys::keyCombinationText(definition);
}

QString VellinLiteUI::macroKeyName(quint32 usage) const
{
    return Macro::draskKeyName(uchar((usage >> 8) & 0xFF));
}

// --- macros ---

void VellinLiteUI::applyMacros()
{
    if (VellinLite *d = vellin()) {
        d->applyMacros();
        tellUnlessTaken(!isMacroModified(), tr("The mouse did not take every macro; its keys play the ones it had."));
    }
}

bool VellinLiteUI::isMacroModified()
{
    VellinLite *d = vellin();
    return d && d->isMacroModified();
}

bool VellinLiteUI::startRecording()
{
    VellinLite *d = vellin();
    return d && d->startMacroRecording();
}

QStringList VellinLiteUI::recordedLines(int option, bool ignoreMouse, bool stop)
{
    VellinLite *d = vellin();
    if (!d)
        return {};
    // The last event of a stopped recording is the click that stopped it.
    return stop ? d->stopMacroRecording(option, ignoreMouse, true) : d->parseMacroRecords(option, ignoreMouse, false);
}
