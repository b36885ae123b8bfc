#include "tests/app/macroroads.h"

#include <QTest>

// Removing a macro file or folder that a key plays, on every family, with the device failing
// under it: an operation whose write did not reach the device answers false, the program's copy
// and its settings files stay as the device has them, and the page says what failed.
class TestRoadMacroFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        FaultRoads::MacroRoad::printSummary();
    }
    void failedWriteIsSaid_data()
    {
        FaultRoads::addRoadRows({{FaultRoads::FaultRoad::RemoveMacroFile, "remove a macro file"},
                                 {FaultRoads::FaultRoad::RemoveMacroFolder, "remove a macro folder"}});
    }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
    // Keys follow a file or folder the panes rename, and give a removed one up.
    void keysFollowMacroFiles_data() { FaultRoads::addFollowRows(); }
    void keysFollowMacroFiles() { FaultRoads::checkKeysFollow(); }
    // Removing answered Yes and renaming, under every cut of the reports they send, and after a
    // new start.
    void everyCutEndsAsTheDevice_data()
    {
        FaultRoads::MacroRoad::addRows({{FaultRoads::FaultRoad::RemoveMacroFile, "remove a macro file"},
                                        {FaultRoads::FaultRoad::RemoveMacroFolder, "remove a macro folder"},
                                        {FaultRoads::FaultRoad::RenameMacroFile, "rename a macro file"},
                                        {FaultRoads::FaultRoad::RenameMacroFolder, "rename a macro folder"}});
    }
    void everyCutEndsAsTheDevice() { FaultRoads::MacroRoad::check(); }
};

QTEST_MAIN(TestRoadMacroFiles)
#include "tst_roadmacrofiles.moc"
