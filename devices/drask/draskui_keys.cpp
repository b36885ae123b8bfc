// Profile, key, notifier and macro slots of the Drask window.

#include "devices/drask/draskui.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskkeys.h"
#include "devices/drask/draskmodels.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextStream>

namespace {

constexpr int UserKeys = DraskProfile::UserKeyCount;
using DraskKeys::DownloadFunction;

void addCategory(QMap<quint32, int> &table, int category, std::initializer_list<quint32> definitions)
{
    int index = 0;
    for (quint32 d : definitions)
        table.insert(d, category * 256 + index++);
}

} // namespace

QMap<quint32, int> DraskUI::keyFunctionTableOf(quint16 productId)
{
    QMap<quint32, int> table;
    addCategory(table, 1, {0x00000000});
    addCategory(table, 3, {0x08000300, 0x08000200, 0x08000100, 0x08000400, 0x08000401, 0x08000402, 0x08000403,
                           0x08000404, 0x08000405});
    addCategory(table, 4, {0x07000300, 0x07000100, 0x07000200});
    const DraskModels::Model &model = DraskModels::modelOf(productId);
    int aimIndex = 0;
    for (const DraskModels::AimDpi &row : model.aimDpi)
        table.insert(row.definition, 5 * 256 + aimIndex++);
    const bool celdor = model.hasTuningKeys;
    if (celdor) {
        addCategory(table, 6, {0x0D000C0C});
        addCategory(table, 7, {0x0D013232});
    }
    const int c = celdor ? 8 : 6;
    addCategory(table, c, {0x0100F000, 0x0100F100, 0x0100F200, 0x0AF01802, 0x0AF01803, 0x0100F400, 0x0100F300,
                           0x0100F700, 0x0100F800, 0x0100F500, 0x0100F600});
    addCategory(table, c + 2, {0x06000100, 0x06000200, 0x06000300});
    addCategory(table, c + 3, {0x060000FC, 0x06000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                               0x0300EA00, 0x0300E200});
    addCategory(table, c + 4, {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401, 0x00085700,
                               0x00085600, 0x02000100, 0x060000FB, 0x02000200});
    addCategory(table, c + 5, {0x00011300, 0x00003E00, 0x00023E00, 0x00042B00, 0x00052B00, 0x00004B00, 0x00004E00});
    addCategory(table, c + 6, {0x060000FD, 0x00044B00, 0x00044E00});
    addCategory(table, c + 7, {0x060000FA});
    addCategory(table, c + 8, {0x060000FE});
    addCategory(table, c + 9, {0x060000FF});
    addCategory(table, c + 10, {DownloadFunction});
    return table;
}

// --- profiles ---

int DraskUI::pageKeyCount() const
{
    return UserKeys;
}

int DraskUI::currentProfileNumber() const
{
    Drask *d = drask();
    return d ? int(d->currentProfileIndex()) : -1;
}

void DraskUI::setCurrentProfile(int profileNo)
{
    Drask *d = drask();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return;
    d->selectProfile(quint8(profileNo));
    // The device also calls this after it changed the profile: the page shows what the mouse took.
    showCurrentProfile();
}

// --- keys ---

// The page offers keys 0-7 only; anything else would reach the program's own keys.
bool DraskUI::isPageKey(int key) const
{
    return key >= 0 && key < UserKeys;
}

// --- macros ---

void DraskUI::applyMacros()
{
    if (Drask *d = drask())
        d->applyMacroFiles();
}

bool DraskUI::isMacroModified()
{
    return deviceMacroModified();
}
