// The key-function names are the Drask design's, with the Vellin Lite's Aim DPI rows.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinliteprofile.h"

void VellinLite::buildKeyFunctionNames()
{
    functionNames = DraskKeys::functionNames(model.aimDpi);
}

QString VellinLite::keyFunctionName(quint32 definition, int key) const
{
    const VellinLiteProfile *p = currentProfile();
    const int block = int((definition >> 8) & 0xFF) - 1;
    const bool named = p && block >= 0 && block < model.macroBlocks;
    return DraskKeys::definitionText(functionNames, definition, named ? p->macroBlock(block) : QByteArray(),
                                     p ? p->keyArguments(key) : QStringList());
}
