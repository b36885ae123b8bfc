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
        static RecordingShell shell;
        static RecordingOsd osd;
        static RecordingSound sound;
        static ScriptedDesktop desktop;
        static std::map<quint16, std::unique_ptr<FuzzDrask>> rigs;
        std::unique_ptr<FuzzDrask> &r = rigs[productId];
        if (!r)
            r = std::make_unique<FuzzDrask>(productId);
        // What the stand-ins recorded must not pile up over a long run.
        shell.calls.clear();
        shell.messages.clear();
        osd.shown.clear();
        osd.removed.clear();
        osd.blueprints.clear();
        sound.played.clear();
        return *r;
    }
};
