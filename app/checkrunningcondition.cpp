#include "app/checkrunningcondition.h"

#include "framework/programfolder.h"

// Made before the application object, which alone knows the program folder: taken at the check.
CheckRunningCondition::CheckRunningCondition() = default;

bool CheckRunningCondition::StartCheck()
{
    appDir = ProgramFolder::path();
    for (const char *name : {"/hints.js", "/index.qrs", "/basic.qrs", "/kelm.qrs"})
        files.append(QString::fromLatin1(name));
    return true;
}
