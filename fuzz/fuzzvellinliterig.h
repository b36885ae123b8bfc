#pragma once

#include "tests/devices/vellinlite/vellinliterig.h"

#include "fuzz/fuzztarget.h"

// A simulated Vellin Lite with its device object and recording stand-ins for the main window,
// the notices, the sounds and the desktop, made once and kept for the whole run.
struct FuzzVellinLite
{
    static FuzzVellinLite &instance()
    {
        fuzzApplication();
        stand();
        static FuzzVellinLite f;
        f.forget();
        return f;
    }

    // What the stand-ins and the simulated mouse recorded must not pile up over a long run.
    void forget()
    {
        QCoreApplication::sendPostedEvents();
        rig.sim->clearLog();
        QByteArray stale;
        while (rig.sim->handleRead(SimVellinLite::CommandInterface, stale, 128, 0) > 0) {
        }
        rig.sim->clearProtocolErrors();
        Stand &s = stand();
        s.shell.calls.clear();
        s.shell.messages.clear();
        s.osd.shown.clear();
        s.osd.removed.clear();
        s.osd.blueprints.clear();
        s.sound.played.clear();
        s.sound.players.clear();
        s.desktop.input.clearInjected();
    }

    VellinRig rig;

private:
    struct Stand
    {
        VellinShell shell;
        RecordingOsd osd;
        RecordingSound sound;
        ScriptedDesktop desktop;
    };
    static Stand &stand()
    {
        static Stand s;
        return s;
    }
};
