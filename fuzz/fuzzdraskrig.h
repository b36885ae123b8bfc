#pragma once

#include "tests/devices/drask/draskrig.h"

#include "fuzz/fuzztarget.h"

// A simulated mouse with its device object and recording stand-ins for the main window, the
// notices, the sounds and the desktop, made once per model and kept for the whole run.
struct FuzzDrask
{
    explicit FuzzDrask(quint16 productId) : rig(productId) {}
    DraskRig rig;

    static FuzzDrask &of(quint16 productId)
    {
        fuzzApplication();
        stand();
        static std::map<quint16, std::unique_ptr<FuzzDrask>> rigs;
        std::unique_ptr<FuzzDrask> &r = rigs[productId];
        if (!r)
            r = std::make_unique<FuzzDrask>(productId);
        r->forget();
        return *r;
    }

    // What the stand-ins and the simulated mouse recorded must not pile up over a long run, nor
    // outlive the input: an input that keeps more than it frees makes libFuzzer run it again
    // under a leak check.
    void forget()
    {
        // What the event loop would have handled by the next input: above all the update
        // requests a settings object posts on every change after a sync.
        QCoreApplication::sendPostedEvents();
        rig.sim->clearLog();
        // Blocks the mouse queued for reads the device object did not make (a reply it refused,
        // a read of another model's layout) would answer the next input's reads; and the
        // mouse's complaints about such reads pile up.
        QByteArray stale;
        while (rig.sim->handleRead(SimDrask::CommandInterface, stale, 64, 0) > 0) {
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

private:
    struct Stand
    {
        RecordingShell shell;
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
