#pragma once

#include "platform/shortcut/globalshortcut.h"
#include "tests/kit/standin.h"

// Global shortcuts for the time of a test: what the hot-key checks may grab.
struct ShortcutScope : StandInScope<ShortcutBackend, ScriptedShortcutBackend>
{
    ScriptedShortcutBackend &backend = standIn;
};
