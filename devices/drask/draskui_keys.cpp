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
#include <QStringEncoder>
#include <QTextStream>

namespace {

constexpr int UserKeys = DraskProfile::UserKeyCount;

} // namespace

QMap<quint32, int> DraskUI::keyFunctionTableOf(quint16 productId)
{
    const DraskModels::Model &model = DraskModels::modelOf(productId);
    return DraskKeys::pageFunctionTable(model.aimDpi, model.hasTuningKeys);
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
    if (Drask *d = drask()) {
        d->applyMacroFiles();
        tellUnlessTaken(!d->isMacroModified(), tr("The mouse did not take every macro; its keys play the ones it had."));
    }
}

bool DraskUI::isMacroModified()
{
    return deviceMacroModified();
}
