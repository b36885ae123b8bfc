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
    static const std::initializer_list<quint32> groups[] = {
        {},
        {0x00000000},
        {},
        {0x08000300, 0x08000200, 0x08000100, 0x08000400, 0x08000401, 0x08000402, 0x08000403, 0x08000404, 0x08000405},
        {0x07000300, 0x07000100, 0x07000200},
        {0x0D020000, 0x0D020100, 0x0D021400, 0x0D020400, 0x0D022500},
        {0x0100F000, 0x0100F100, 0x0100F200, 0x0AF01802, 0x0AF01803, 0x0100F400, 0x0100F300, 0x0100F700, 0x0100F800,
         0x0100F500, 0x0100F600},
        {},
        {0x06000100, 0x06000200, 0x06000300},
        {0x060000FC, 0x06000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900, 0x0300EA00, 0x0300E200},
        {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401, 0x00085700, 0x00085600, 0x02000100,
         0x060000FB, 0x02000200},
        {0x00011300, 0x00003E00, 0x00023E00, 0x00042B00, 0x00052B00, 0x00004B00, 0x00004E00},
        {0x060000FD, 0x00044B00, 0x00044E00},
        {0x060000FA},
        {0x060000FE},
        {0x060000FF},
        {DraskKeys::DownloadFunction},
    };
    QMap<quint32, int> table;
    for (int group = 0; group < int(std::size(groups)); ++group) {
        int item = 0;
        for (quint32 d : groups[group])
            table.insert(d, group * 256 + item++);
    }
    return table;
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
    if (VellinLite *d = vellin())
        d->applyMacros();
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
